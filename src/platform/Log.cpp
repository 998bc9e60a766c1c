#include "platform/Log.h"

Q_LOGGING_CATEGORY(lcConfig, "config")
Q_LOGGING_CATEGORY(lcOpen, "open")
Q_LOGGING_CATEGORY(lcLinks, "links")
Q_LOGGING_CATEGORY(lcHotkey, "hotkey")
Q_LOGGING_CATEGORY(lcLoginItem, "login-item")
Q_LOGGING_CATEGORY(lcSafariPrivate, "safari-private")
Q_LOGGING_CATEGORY(lcSelection, "selection")
Q_LOGGING_CATEGORY(lcState, "state")
Q_LOGGING_CATEGORY(lcLifecycle, "lifecycle")
