#pragma once

// Whether Vorlotap may read other applications' selected text, and the desktop's settings page
// for it. On X11 nothing needs granting, so the real one always reports trusted.
class AccessibilityAccess {
public:
    virtual ~AccessibilityAccess() = default;

    // `prompt`: ask the desktop to offer the user the switch when not trusted.
    virtual bool isTrusted(bool prompt) const = 0;
    // Opens the desktop's accessibility settings; false when none is known or none could open.
    virtual bool openSettings() = 0;
};
