#pragma once

#include "platform/AccessibilityAccess.h"
#include "platform/AlertPresenter.h"
#include "platform/ScriptRunner.h"

#include <QString>
#include <optional>

// Opens a link in a Safari Private Browsing window by script, and shows why when it cannot.
class SafariPrivateOpener {
public:
    struct OpenError {
        enum class Kind { scriptFailed, accessibilityDenied };
        Kind kind = Kind::scriptFailed;
        QString message; // for scriptFailed: the text shown to the user

        static OpenError scriptFailed(const QString &message) {
            return {Kind::scriptFailed, message};
        }
        static OpenError accessibilityDenied() { return {Kind::accessibilityDenied, {}}; }

        QString errorDescription() const;
        bool operator==(const OpenError &) const = default;
    };

    SafariPrivateOpener(ScriptRunner &scripts, AccessibilityAccess &accessibility,
                        AlertPresenter &alerts);

    // Runs the script for the link and waits for it; none on success.
    std::optional<OpenError> open(const QString &link);
    // The alert for a failed open, shown without blocking; may open the accessibility settings.
    void presentFailure(const OpenError &error);
    // The desktop's accessibility settings; false when none could be opened.
    bool openAccessibilitySettings();

    // The whole script for one link, the link quoted as a string literal of the script.
    static QString scriptSource(const QString &link);

private:
    ScriptRunner &m_scripts;
    AccessibilityAccess &m_accessibility;
    AlertPresenter &m_alerts;
};
