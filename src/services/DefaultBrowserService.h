#pragma once

#include <QObject>
#include <QString>

class SchemeHandlers;
class SettingsPages;

// Whether Vorlotap is the desktop's default web browser, and the request to become it.
class DefaultBrowserService : public QObject {
    Q_OBJECT
public:
    // `ownDesktopID` is the id of Vorlotap's installed desktop entry.
    DefaultBrowserService(SchemeHandlers &handlers, SettingsPages &settingsPages,
                          QString ownDesktopID = QStringLiteral("vorlotap"),
                          QObject *parent = nullptr);

    // True when https links go to Vorlotap. Asks the desktop at every call.
    bool isDefaultBrowser() const;
    // Makes Vorlotap the default for http, then https; defaultBrowserDidChange() follows once the
    // request has ended, whatever its outcome. The https handler it replaces is remembered as
    // the safe fallback's browser.
    void setAsDefaultBrowser();
    // The desktop's page for choosing the default browser; logged when there is none.
    void openDefaultBrowserSettings();

Q_SIGNALS:
    // "VorlotapDefaultBrowserDidChange"
    void defaultBrowserDidChange();

private:
    void rememberPreviousBrowser() const;
    void announceLater();

    SchemeHandlers &handlers_;
    SettingsPages &settingsPages_;
    QString ownDesktopID_;
};
