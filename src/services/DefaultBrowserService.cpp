#include "services/DefaultBrowserService.h"

#include "platform/Log.h"
#include "platform/SchemeHandlers.h"
#include "platform/SettingsPages.h"
#include "platform/UserDefaults.h"

#include <QMetaObject>
#include <QPointer>

namespace {

void report(const DefaultBrowserService::FailureReport &onFailure, const QString &why) {
    if (onFailure)
        onFailure(QStringLiteral("Vorlotap couldn\u2019t become the default browser: ") + why);
}

} // namespace

DefaultBrowserService::DefaultBrowserService(SchemeHandlers &handlers, SettingsPages &settingsPages,
                                             QString ownDesktopID, EntryInstaller installEntry,
                                             QObject *parent)
    : QObject(parent), handlers_(handlers), settingsPages_(settingsPages),
      ownDesktopID_(std::move(ownDesktopID)), installEntry_(std::move(installEntry)) {}

bool DefaultBrowserService::isDefaultBrowser() const {
    return handlers_.defaultHandler(QStringLiteral("https")) == ownDesktopID_;
}

void DefaultBrowserService::setAsDefaultBrowser(FailureReport onFailure) {
    // Without it, the safe fallback would send links to another browser than before.
    if (const std::optional<QString> previous = unrememberedPreviousBrowser()) {
        qCWarning(lcLoginItem,
                  "The default browser stays as it is: the one it replaces, %s, could not be "
                  "remembered",
                  qUtf8Printable(*previous));
        report(onFailure,
               QStringLiteral("it could not note down the browser it replaces (%1) in %2, so "
                              "links it cannot route would no longer reach that browser. Nothing "
                              "was changed; make room on the disk or make the file writable, "
                              "then try again.")
                   .arg(*previous, UserDefaults::filePath()));
        announceLater();
        return;
    }
    if (installEntry_ && !handlers_.isInstalled(ownDesktopID_))
        installEntryThenSetDefaults(onFailure);
    else
        setDefaults(onFailure);
}

// The desktop learns of the new entry a moment after it is written; the defaults wait for that.
void DefaultBrowserService::installEntryThenSetDefaults(const FailureReport &onFailure) {
    if (const std::optional<QString> error = installEntry_()) {
        qCWarning(lcLoginItem).noquote() << "Installing the desktop entry failed:" << *error;
        report(onFailure, *error);
        announceLater();
        return;
    }
    qCInfo(lcLoginItem).noquote() << "Installed the desktop entry" << ownDesktopID_;
    handlers_.whenInstalled(ownDesktopID_, [self = QPointer(this), onFailure](bool) {
        if (self)
            self->setDefaults(onFailure);
    });
}

void DefaultBrowserService::setDefaults(const FailureReport &onFailure) {
    if (const auto error = handlers_.setDefaultHandler(QStringLiteral("http"), ownDesktopID_)) {
        qCWarning(lcLoginItem) << "Default browser change for http failed:" << *error;
        report(onFailure, *error);
        openDefaultBrowserSettings();
    } else if (const auto httpsError =
                   handlers_.setDefaultHandler(QStringLiteral("https"), ownDesktopID_)) {
        qCWarning(lcLoginItem) << "Default browser change for https failed:" << *httpsError;
        report(onFailure, *httpsError);
    }
    announceLater();
}

void DefaultBrowserService::openDefaultBrowserSettings() {
    if (!settingsPages_.openDefaultApplications())
        qCWarning(lcLoginItem) << "This desktop has no settings page for the default browser";
}

// The browser that had https links before is where the safe fallback sends them now. Its desktop
// id when it could not be stored; none when it is stored or there is none to store.
std::optional<QString> DefaultBrowserService::unrememberedPreviousBrowser() const {
    const auto previous = handlers_.defaultHandler(QStringLiteral("https"));
    if (!previous || previous->compare(ownDesktopID_, Qt::CaseInsensitive) == 0 ||
        UserDefaults::value(UserDefaults::previousDefaultBrowserKey).toString() == *previous)
        return std::nullopt;
    if (!UserDefaults::setValue(UserDefaults::previousDefaultBrowserKey, *previous))
        return previous;
    return std::nullopt;
}

// Listeners re-check the desktop; they hear of it after this call has returned, as they would
// for a request the desktop answers later.
void DefaultBrowserService::announceLater() {
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT defaultBrowserDidChange(); }, Qt::QueuedConnection);
}
