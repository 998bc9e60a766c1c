#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class SchemeHandlers;
class SettingsPages;

// Whether Vorlotap is the desktop's default web browser, and the request to become it.
class DefaultBrowserService : public QObject {
    Q_OBJECT
public:
    // Writes Vorlotap's desktop entry for the running program; none on success, else why not.
    using EntryInstaller = std::function<std::optional<QString>()>;
    // What went wrong, as one sentence for the user.
    using FailureReport = std::function<void(const QString &why)>;

    // `ownDesktopID` is the id of Vorlotap's desktop entry; `installEntry` writes it when the
    // desktop does not know it yet.
    DefaultBrowserService(SchemeHandlers &handlers, SettingsPages &settingsPages,
                          QString ownDesktopID = QStringLiteral("vorlotap"),
                          EntryInstaller installEntry = {}, QObject *parent = nullptr);

    // True when https links go to Vorlotap. Asks the desktop at every call.
    bool isDefaultBrowser() const;
    // Makes Vorlotap the default for http, then https, then HTML and XHTML files, as far as the
    // desktop allows; defaultBrowserDidChange() follows once the request has ended, whatever its
    // outcome. The handler it replaces for each is remembered, https's as the safe fallback's
    // browser; when they cannot be, nothing is changed. Without its desktop
    // entry (started from a build folder, say), the entry is installed first. `onFailure` hears
    // why Vorlotap did not become the default.
    void setAsDefaultBrowser(FailureReport onFailure = {});
    // The desktop's page for choosing the default browser; logged when there is none.
    void openDefaultBrowserSettings();

Q_SIGNALS:
    // "VorlotapDefaultBrowserDidChange"
    void defaultBrowserDidChange();

private:
    QStringList unrememberedPreviousHandlers() const;
    void installEntryThenSetDefaults(const FailureReport &onFailure);
    void setDefaults(const FailureReport &onFailure);
    void announceLater();

    SchemeHandlers &handlers_;
    SettingsPages &settingsPages_;
    QString ownDesktopID_;
    EntryInstaller installEntry_;
};
