#pragma once

#include <QLoggingCategory>

// One logging category per component. Links are never written to the log: use privateText().
// Three levels: qCInfo for what is worth knowing, qCWarning for an error that a fallback answers,
// and qCCritical for a fault, where nothing is left to take over.
Q_DECLARE_LOGGING_CATEGORY(lcConfig)        // "config"
Q_DECLARE_LOGGING_CATEGORY(lcOpen)          // "open"
Q_DECLARE_LOGGING_CATEGORY(lcLinks)         // "links"
Q_DECLARE_LOGGING_CATEGORY(lcHotkey)        // "hotkey"
Q_DECLARE_LOGGING_CATEGORY(lcLoginItem)     // "login-item"
Q_DECLARE_LOGGING_CATEGORY(lcSafariPrivate) // "safari-private"
Q_DECLARE_LOGGING_CATEGORY(lcSelection)     // "selection"
Q_DECLARE_LOGGING_CATEGORY(lcState)         // "state"
Q_DECLARE_LOGGING_CATEGORY(lcLifecycle)     // "lifecycle": why the process ends

// What a URL looks like in the log.
inline const char *privateText() {
    return "<private>";
}
