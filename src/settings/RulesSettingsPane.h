#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

class CorvelButton;
class LinkTesterCard;
class QStackedWidget;
class QVBoxLayout;
class RuleEditorView;
class RuleListView;
class RuleRow;
class VisibleRowWidgets;
struct SettingsServices;

// The "Rules" tab: the ordered host rules with their switches, Add and Remove,
// the editor of the selected rule, the link tester and the pattern help.
// Everything shown follows the store; every change goes through
// ConfigStore::update.
class RulesSettingsPane : public QWidget {
    Q_OBJECT
public:
    explicit RulesSettingsPane(SettingsServices &services, QWidget *parent = nullptr);

    const std::optional<QString> &selectedRuleID() const { return selectedRuleID_; }

    // The user's actions.
    void addRule();
    void deleteSelectedRule();
    void moveRules(const QList<int> &fromRows, int toRow);
    void selectRule(const std::optional<QString> &ruleID);

    RuleListView *ruleList() const { return list_; }
    // The widget of a rule's row, none while the row is out of view.
    RuleRow *rowWidget(int row) const;
    bool showsEmptyState() const;
    CorvelButton *addButton() const { return add_; }
    CorvelButton *removeButton() const { return remove_; }
    RuleEditorView *editor() const;
    LinkTesterCard *tester() const { return tester_; }

private:
    QWidget *makeLeftColumn();
    QWidget *makeRightColumn();
    QWidget *makeEmptyState();
    void sync();
    void syncList();
    void fillRow(RuleRow *widget, int row);
    void orderRowSwitches();
    void syncEditor();

    SettingsServices &services_;
    std::optional<QString> selectedRuleID_;
    RuleListView *list_ = nullptr;
    VisibleRowWidgets *rowWidgets_ = nullptr;
    QStackedWidget *listOrEmpty_ = nullptr;
    CorvelButton *add_ = nullptr;
    CorvelButton *remove_ = nullptr;
    QVBoxLayout *rightStack_ = nullptr;
    QPointer<RuleEditorView> editor_;
    LinkTesterCard *tester_ = nullptr;
};
