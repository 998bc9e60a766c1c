#include "services/DefaultBrowserService.h"

#include "platform/Log.h"
#include "platform/SchemeHandlers.h"
#include "platform/SettingsPages.h"
#include "platform/UserDefaults.h"

#include <QMetaObject>

DefaultBrowserService::DefaultBrowserService(SchemeHandlers &handlers, SettingsPages &settingsPages,
                                             QString ownDesktopID, QObject *parent)
    : QObject(parent), handlers_(handlers), settingsPages_(settingsPages),
      ownDesktopID_(std::move(ownDesktopID)) {}

bool DefaultBrowserService::isDefaultBrowser() const {
    return handlers_.defaultHandler(QStringLiteral("https")) == ownDesktopID_;
}

void DefaultBrowserService::setAsDefaultBrowser() {
    rememberPreviousBrowser();
    if (const auto error = handlers_.setDefaultHandler(QStringLiteral("http"), ownDesktopID_)) {
        qCWarning(lcLoginItem) << "Default browser change for http failed:" << *error;
        openDefaultBrowserSettings();
    } else if (const auto httpsError =
                   handlers_.setDefaultHandler(QStringLiteral("https"), ownDesktopID_)) {
        qCWarning(lcLoginItem) << "Default browser change for https failed:" << *httpsError;
    }
    announceLater();
}

void DefaultBrowserService::openDefaultBrowserSettings() {
    if (!settingsPages_.openDefaultApplications())
        qCWarning(lcLoginItem) << "This desktop has no settings page for the default browser";
}

// The browser that had https links before is where the safe fallback sends them now.
void DefaultBrowserService::rememberPreviousBrowser() const {
    const auto previous = handlers_.defaultHandler(QStringLiteral("https"));
    if (!previous || previous->compare(ownDesktopID_, Qt::CaseInsensitive) == 0)
        return;
    UserDefaults::open()->setValue(QString::fromLatin1(UserDefaults::previousDefaultBrowserKey),
                                   *previous);
}

// Listeners re-check the desktop; they hear of it after this call has returned, as they would
// for a request the desktop answers later.
void DefaultBrowserService::announceLater() {
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT defaultBrowserDidChange(); }, Qt::QueuedConnection);
}
