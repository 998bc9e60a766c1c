#include "services/DefaultBrowserService.h"

#include "platform/Log.h"
#include "platform/SchemeHandlers.h"
#include "platform/SettingsPages.h"
#include "platform/UserDefaults.h"

#include <QMetaObject>
#include <QPointer>

namespace {

// What the default browser handles, in the order Vorlotap takes it, with the state key under
// which the application it replaces is remembered.
struct WebType {
    const char *type;
    const char *previousHandlerKey;
};
constexpr WebType webTypes[] = {
    {"http", UserDefaults::previousHttpHandlerKey},
    {"https", UserDefaults::previousDefaultBrowserKey},
    {"text/html", UserDefaults::previousHtmlHandlerKey},
    {"application/xhtml+xml", UserDefaults::previousXhtmlHandlerKey},
};

// The application remembered for the type; a state file from before the per-type keys holds only
// https's, which stands for every type.
QString rememberedHandler(const WebType &webType) {
    const QString https = UserDefaults::value(UserDefaults::previousDefaultBrowserKey).toString();
    return UserDefaults::value(webType.previousHandlerKey, https).toString();
}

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
    // Without them, the safe fallback would send links to another browser than before.
    if (const QStringList previous = unrememberedPreviousHandlers(); !previous.isEmpty()) {
        const QString names = previous.join(QStringLiteral(", "));
        qCWarning(lcLoginItem,
                  "The default browser stays as it is: the one it replaces, %s, could not be "
                  "remembered",
                  qUtf8Printable(names));
        report(onFailure,
               QStringLiteral("it could not note down the browser it replaces (%1) in %2, so "
                              "links it cannot route would no longer reach that browser. Nothing "
                              "was changed; make room on the disk or make the file writable, "
                              "then try again.")
                   .arg(names, UserDefaults::filePath()));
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

// A refused http request opens the desktop's settings page, where the user can choose; a later
// refusal is only reported.
void DefaultBrowserService::setDefaults(const FailureReport &onFailure) {
    for (const WebType &webType : webTypes) {
        const QString type = QString::fromLatin1(webType.type);
        if (const auto error = handlers_.setDefaultHandler(type, ownDesktopID_)) {
            qCWarning(lcLoginItem, "Default browser change for %s failed: %s", webType.type,
                      qUtf8Printable(*error));
            report(onFailure, *error);
            if (&webType == &webTypes[0])
                openDefaultBrowserSettings();
            break;
        }
    }
    announceLater();
}

void DefaultBrowserService::openDefaultBrowserSettings() {
    if (!settingsPages_.openDefaultApplications())
        qCWarning(lcLoginItem) << "This desktop has no settings page for the default browser";
}

// The applications that had each type before are remembered, https's as the safe fallback's
// browser, all in one write. The desktop ids that could not be, each once; none when every one
// is stored or there is none to store.
QStringList DefaultBrowserService::unrememberedPreviousHandlers() const {
    QVariantMap toRemember;
    QStringList previousHandlers;
    for (const WebType &webType : webTypes) {
        const auto previous = handlers_.defaultHandler(QString::fromLatin1(webType.type));
        if (!previous || previous->compare(ownDesktopID_, Qt::CaseInsensitive) == 0 ||
            rememberedHandler(webType) == *previous)
            continue;
        toRemember.insert(QString::fromLatin1(webType.previousHandlerKey), *previous);
        if (!previousHandlers.contains(*previous))
            previousHandlers.append(*previous);
    }
    if (toRemember.isEmpty() || UserDefaults::setValues(toRemember))
        return {};
    return previousHandlers;
}

// Listeners re-check the desktop; they hear of it after this call has returned, as they would
// for a request the desktop answers later.
void DefaultBrowserService::announceLater() {
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT defaultBrowserDidChange(); }, Qt::QueuedConnection);
}
