#pragma once

#include "settings/TargetsPaneModel.h"

#include <QStringList>
#include <QWidget>

class AddMenuButton;
class CirclePreviewView;
class CorvelButton;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QVBoxLayout;
class TargetEditorView;
class TargetListModel;
class TargetRowWidget;
class VisibleRowWidgets;
struct SettingsServices;

// The "Targets" tab: the ordered list of browser targets on the left (detection, the rows with
// their switches, the toolbar with the Add menu), and on the right the live preview of the
// corvel with its copy-link and size controls above the editor of the selected target.
class TargetsSettingsPane : public QWidget {
    Q_OBJECT
public:
    explicit TargetsSettingsPane(SettingsServices &services, QWidget *parent = nullptr);

    TargetsPaneModel &model() { return pane; }
    QListView *listView() const { return list; }
    TargetListModel *listModel() const { return rows; }
    TargetRowWidget *rowWidget(int row) const;
    AddMenuButton *addButton() const { return add; }
    CorvelButton *removeButton() const { return remove; }
    CorvelButton *moveUpButton() const { return moveUp; }
    CorvelButton *moveDownButton() const { return moveDown; }
    CirclePreviewView *previewView() const { return preview; }
    // The editor of the selected target; none while no target is selected.
    TargetEditorView *editorView() const { return editor; }
    QLabel *detectMessageLabel() const { return detectMessage; }
    QLabel *shownCountLabel() const { return shownCount; }
    bool showsEmptyState() const;
    // The menu of a row, as its context menu shows it.
    QMenu *makeRowMenu(int row, QWidget *parent);
    // Fills the Add menu from the pane's current lists.
    void fillAddMenu(QMenu *menu);

    // Re-reads everything from the store.
    void sync();

protected:
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeLeftColumn();
    QWidget *makeEmptyState();
    QWidget *makeToolbar();
    QWidget *makeRightColumn();
    QWidget *makePreviewCard();
    void syncRows();
    void fillRow(TargetRowWidget *widget, int row);
    void orderRowSwitches();
    void syncPreview();
    void syncEditor();
    void syncSelection();
    void selectFromList();
    void scrollToSelection();
    void afterAction();
    void addFromMenu(const TargetsPaneModel::AddMenuEntry &entry);

    SettingsServices &services;
    TargetsPaneModel pane;
    QStringList refreshedKeys;
    QLabel *detectMessage = nullptr;
    QStackedWidget *listOrEmpty = nullptr;
    QListView *list = nullptr;
    TargetListModel *rows = nullptr;
    VisibleRowWidgets *rowWidgets = nullptr;
    QList<std::optional<int>> positions;
    AddMenuButton *add = nullptr;
    CorvelButton *remove = nullptr;
    CorvelButton *moveUp = nullptr;
    CorvelButton *moveDown = nullptr;
    QLabel *shownCount = nullptr;
    QStackedWidget *previewOrMessage = nullptr;
    CirclePreviewView *preview = nullptr;
    QVBoxLayout *editorSlot = nullptr;
    QWidget *hintCard = nullptr;
    TargetEditorView *editor = nullptr;
};
