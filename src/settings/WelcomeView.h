#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class CorvelButton;
class CorvelSwitch;
class QLabel;
class StepBadge;
struct SettingsServices;

// The first-run window's content: the brand, three step cards (targets on the corvel, the
// default browser, launch at login), "Open Settings" and a tip.
class WelcomeView : public QWidget {
    Q_OBJECT
public:
    WelcomeView(SettingsServices &services, bool isDefault, std::function<void()> onContinue,
                QWidget *parent = nullptr);

    bool isDefault() const { return defaultBrowser; }
    const std::optional<QString> &rescanMessage() const { return rescanResult; }
    void refreshIsDefault();
    void rescan();
    void setAsDefaultBrowser();
    void setLaunchAtLogin(bool enabled);

    CorvelButton *openSettingsButton() const { return openSettings; }
    CorvelButton *rescanButton() const { return rescanAction; }
    CorvelButton *setDefaultButton() const { return setDefault; }
    CorvelSwitch *launchSwitch() const { return launch; }
    QLabel *stepTitle(int step) const { return titles.value(step - 1); }
    QLabel *stepDetail(int step) const { return details.value(step - 1); }
    // Whether the step's badge shows it done.
    bool stepDone(int step) const;

private:
    QWidget *makeStepCard(int number);
    void sync();

    SettingsServices &services;
    bool defaultBrowser;
    std::function<void()> onContinue;
    std::optional<QString> rescanResult;
    std::optional<QString> defaultBrowserFailure;
    QList<QLabel *> titles;
    QList<QLabel *> details;
    QList<StepBadge *> badges;
    QList<QWidget *> cards;
    CorvelButton *rescanAction = nullptr;
    CorvelButton *setDefault = nullptr;
    CorvelSwitch *launch = nullptr;
    CorvelButton *openSettings = nullptr;
};
