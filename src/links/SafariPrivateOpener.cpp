#include "links/SafariPrivateOpener.h"

#include "platform/Log.h"

namespace {

// Looks for a window that is already private (its Window menu offers to move a tab to a new
// private window); failing that, opens a new private window with Shift-Command-N.
const char *const handlerSource = R"(on openURLInSafariPrivate(urlToOpen)
	tell application "Safari" to activate
	delay 0.2
	tell application "Safari" to set windowCount to count of windows
	if windowCount > 0 then
		repeat with wIndex from 1 to windowCount
			tell application "Safari" to set index of window wIndex to 1
			delay 0.05
			set isPrivate to false
			try
				tell application "System Events" to tell application process "Safari"
					set isPrivate to exists menu item "Move Tab to New Private Window" of menu "Window" of menu bar 1
				end tell
			end try
			if isPrivate then
				tell application "Safari"
					tell window 1
						set current tab to (make new tab with properties {URL:urlToOpen})
					end tell
				end tell
				tell application "Safari" to activate
				return "reused"
			end if
		end repeat
	end if
	tell application "Safari" to activate
	delay 0.1
	tell application "System Events" to tell application process "Safari"
		keystroke "n" using {command down, shift down}
	end tell
	delay 0.35
	tell application "Safari"
		if (count of windows) is 0 then error "Safari did not open a Private window"
	end tell
	tell window 1 of application "Safari" to set URL of current tab to urlToOpen
	tell application "Safari" to activate
	return "created"
end openURLInSafariPrivate

return openURLInSafariPrivate()";

const QString openSettingsButton = QStringLiteral("Open Accessibility Settings");
const QString okButton = QStringLiteral("OK");

} // namespace

QString SafariPrivateOpener::OpenError::errorDescription() const {
    if (kind == Kind::scriptFailed)
        return message;
    return QStringLiteral("Safari Private needs Accessibility access so Vorlotap can use "
                          "Safari\u2019s Private Browsing menu.");
}

SafariPrivateOpener::SafariPrivateOpener(ScriptRunner &scripts, AccessibilityAccess &accessibility,
                                         AlertPresenter &alerts)
    : m_scripts(scripts), m_accessibility(accessibility), m_alerts(alerts) {}

QString SafariPrivateOpener::scriptSource(const QString &link) {
    QString literal = link;
    literal.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    literal.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QString::fromUtf8(handlerSource) + QLatin1Char('"') + literal + QLatin1String("\")");
}

std::optional<SafariPrivateOpener::OpenError> SafariPrivateOpener::open(const QString &link) {
    if (!m_accessibility.isTrusted(false))
        return OpenError::accessibilityDenied();
    const ScriptResult result = m_scripts.run(scriptSource(link));
    switch (result.status) {
    case ScriptResult::Status::succeeded:
        return std::nullopt;
    case ScriptResult::Status::couldNotCreate:
        return OpenError::scriptFailed(
            QStringLiteral("Could not create the Safari Private script."));
    case ScriptResult::Status::failed:
        break;
    }
    const QString message =
        result.errorMessage.value_or(QStringLiteral("Safari Private scripting failed."));
    qCWarning(lcSafariPrivate, "Safari Private failed: %s", qUtf8Printable(message));
    return OpenError::scriptFailed(message);
}

// What helps depends on the error: access is the user's to grant, but no setting here makes
// Safari scriptable, so for a failed script only another browser helps.
void SafariPrivateOpener::presentFailure(const OpenError &error) {
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = QStringLiteral("Couldn\u2019t open Safari Private");
    const bool accessMissing = error.kind == OpenError::Kind::accessibilityDenied;
    alert.informativeText =
        error.errorDescription() + QStringLiteral("\n\n") +
        (accessMissing
             ? QStringLiteral("Allow Vorlotap in your desktop\u2019s accessibility settings, then "
                              "try again.")
             : QStringLiteral("The link was not opened. To open such links in a private "
                              "window, choose another browser for this target in Vorlotap "
                              "Settings."));
    alert.buttons =
        accessMissing ? QStringList{openSettingsButton, okButton} : QStringList{okButton};
    alert.activatesApplication = false;
    // Not modal: links that arrive meanwhile are routed, and their picker takes keys and clicks.
    m_alerts.present(alert, [this, buttons = alert.buttons](int answer) {
        if (answer >= 0 && buttons.value(answer) == openSettingsButton)
            openAccessibilitySettings();
    });
}

bool SafariPrivateOpener::openAccessibilitySettings() {
    if (m_accessibility.openSettings())
        return true;
    qCWarning(lcSafariPrivate, "No accessibility settings are known on this desktop");
    return false;
}
