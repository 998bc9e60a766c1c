#pragma once

#include "settings/TargetEditor.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AlertPresenter;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class CorvelButton;
class SettingsSwitch;
class TargetIconWell;
struct SettingsServices;

// The editor of one browser target, in two cards: Identity (icon, name, label, shown) and
// Opens in (browser, private mode, profile, and the advanced fields with the launch summary).
// Every control shows the stored target and writes it back through the store at once; the
// controls are re-synced from the store after every change, wherever it came from.
class TargetEditorView : public QWidget {
    Q_OBJECT
public:
    // What the editor asks of the user beyond its own controls; tests answer these themselves.
    // Each opens its dialog and returns at once; the answer comes later, and never on cancel.
    struct Choosers {
        using Answer = std::function<void(const QString &)>;
        // An image file for the icon, given the dialog's message.
        std::function<void(const QString &message, Answer chosen)> iconFile;
        // The bundle identifier of an application picked from the installed ones.
        std::function<void(Answer chosen)> otherApp;
    };

    struct Services {
        TargetEditor::Services editor;
        AlertPresenter &alerts;
    };

    // The kinds of entries in the browser and profile menus, kept as item data.
    enum class EntryKind { browser, otherApp, profile, noProfile };
    static constexpr int entryKindRole = Qt::UserRole;
    static constexpr int entryValueRole = Qt::UserRole + 1;

    TargetEditorView(SettingsServices &services, const QString &targetID,
                     QWidget *parent = nullptr);
    TargetEditorView(Services services, Choosers choosers, const QString &targetID,
                     QWidget *parent = nullptr);
    ~TargetEditorView() override;

    const QString &targetID() const { return editor_.targetID(); }
    void setTargetID(const QString &targetID);
    const TargetEditor &editor() const { return editor_; }

    // The controls, for the pane's tests.
    TargetIconWell *iconWell() const { return iconWell_; }
    QLineEdit *nameField() const { return nameField_; }
    QLineEdit *labelField() const { return labelField_; }
    SettingsSwitch *shownSwitch() const { return shownSwitch_; }
    CorvelButton *useAppIconButton() const { return useAppIconButton_; }
    QComboBox *browserMenu() const { return browserMenu_; }
    QLabel *notInstalledWarning() const { return notInstalledWarning_; }
    SettingsSwitch *privateSwitch() const { return privateSwitch_; }
    QLabel *noLaunchPathWarning() const { return noLaunchPathWarning_; }
    QComboBox *profileMenu() const { return profileMenu_; }
    QLabel *missingProfileWarning() const { return missingProfileWarning_; }
    QToolButton *advancedToggle() const { return advancedToggle_; }
    QLineEdit *bundleIDField() const { return bundleIDField_; }
    QLineEdit *profileDirectoryField() const { return profileDirectoryField_; }
    QLabel *launchSummary() const { return launchSummary_; }

    void chooseIcon();
    void importIcon(const QString &filePath);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildIdentityCard();
    QWidget *buildOpensInCard();
    void sync();
    void syncBrowserMenu(const BrowserTarget &target);
    void syncProfileMenu();
    void browserActivated(int index);
    // Imports the icon of the target `id`, if it still exists.
    void importIconFor(const QString &id, const QString &filePath);
    void profileActivated(int index);

    Services services_;
    Choosers choosers_;
    TargetEditor editor_;

    TargetIconWell *iconWell_ = nullptr;
    QLineEdit *nameField_ = nullptr;
    QLineEdit *labelField_ = nullptr;
    SettingsSwitch *shownSwitch_ = nullptr;
    CorvelButton *useAppIconButton_ = nullptr;
    QComboBox *browserMenu_ = nullptr;
    QLabel *notInstalledWarning_ = nullptr;
    SettingsSwitch *privateSwitch_ = nullptr;
    QLabel *noLaunchPathWarning_ = nullptr;
    QLabel *privateNote_ = nullptr;
    QWidget *profileRow_ = nullptr;
    QComboBox *profileMenu_ = nullptr;
    QLabel *missingProfileWarning_ = nullptr;
    QToolButton *advancedToggle_ = nullptr;
    QWidget *advancedContent_ = nullptr;
    QLineEdit *bundleIDField_ = nullptr;
    QLineEdit *profileDirectoryField_ = nullptr;
    QLabel *launchSummary_ = nullptr;
};
