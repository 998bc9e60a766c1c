#include "platform/linux/DesktopGlobalHotKey.h"

#include "platform/Log.h"
#include "platform/linux/PortalGlobalShortcuts.h"
#include "platform/linux/X11Display.h"
#include "platform/X11KeyCodes.h"

#include <QPointer>
#include <QTimer>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

const QString shortcutDescription = QStringLiteral("Open the first link of the selected text");

} // namespace

DesktopGlobalHotKey::DesktopGlobalHotKey(GlobalHotKey &x11, bool waylandSession,
                                         QDBusConnection portalBus, KeysymName keysymName,
                                         QObject *parent)
    : QObject(parent), x11_(x11), waylandSession_(waylandSession),
      keysymName_(std::move(keysymName)),
      backend_(waylandSession ? Backend::askingPortal : Backend::x11) {
    if (backend_ != Backend::askingPortal)
        return;
    PortalGlobalShortcuts::probe(portalBus, this, [this, portalBus](bool offered) {
        if (offered)
            portal_ = std::make_unique<PortalGlobalShortcuts>(portalBus);
        usePortal(offered);
    });
}

DesktopGlobalHotKey::~DesktopGlobalHotKey() = default;

bool DesktopGlobalHotKey::registerWithKeyCode(std::uint32_t keyCode, std::uint32_t modifiers,
                                              std::function<void()> callback) {
    unregister();
    keyCode_ = keyCode;
    modifiers_ = modifiers;
    callback_ = std::move(callback);
    const bool registered = registerNow();
    publish();
    return registered;
}

void DesktopGlobalHotKey::unregister() {
    callback_ = {};
    if (x11Registered_)
        x11_.unregister();
    x11Registered_ = false;
    publish();
}

bool DesktopGlobalHotKey::registerNow() {
    switch (backend_) {
    case Backend::askingPortal:
        return true;
    case Backend::portal: {
        const QString keysym =
            keyCode_ <= 0xFFFF ? keysymName_(std::uint16_t(keyCode_)) : QString();
        // Without a key name the desktop chooses the trigger itself.
        portal_->bind(keysym.isEmpty() ? QString()
                                       : PortalGlobalShortcuts::trigger(keysym, modifiers_),
                      shortcutDescription);
        return true;
    }
    case Backend::x11: {
        const QPointer<DesktopGlobalHotKey> self(this);
        x11Registered_ = x11_.registerWithKeyCode(keyCode_, modifiers_, [self] {
            if (self)
                self->pressed();
        });
        if (x11Registered_ && waylandSession_ && !noticeGiven_) {
            noticeGiven_ = true;
            const QString why = portalRefused_ ? QString()
                                               : QStringLiteral("No desktop portal offers global "
                                                                "shortcuts. ");
            qCWarning(lcHotkey).noquote() << why + HotKeyBinding::x11OnlyNotice();
        }
        return x11Registered_;
    }
    }
    return false;
}

void DesktopGlobalHotKey::usePortal(bool offered) {
    if (!offered) {
        fallBackToX11(false);
        return;
    }
    backend_ = Backend::portal;
    qCInfo(lcHotkey, "The desktop portal binds the plain-text hotkey");
    connect(portal_.get(), &PortalGlobalShortcuts::activated, this, [this] {
        if (callback_)
            pressed();
    });
    connect(portal_.get(), &PortalGlobalShortcuts::bound, this, [this](const QString &trigger) {
        qCInfo(lcHotkey).noquote() << "The desktop bound the plain-text hotkey to"
                                   << (trigger.isEmpty() ? QStringLiteral("no key yet") : trigger);
        publish();
    });
    connect(portal_.get(), &PortalGlobalShortcuts::failed, this,
            [this](const QString &) { fallBackToX11(true); });
    if (callback_)
        registerNow();
    publish();
}

void DesktopGlobalHotKey::fallBackToX11(bool portalWasAsked) {
    backend_ = Backend::x11;
    portalRefused_ = portalWasAsked;
    if (portal_)
        portal_.release()->deleteLater(); // its own signal may be running
    if (callback_ && !registerNow())
        qCWarning(lcHotkey, "Couldn't grab the plain-text hotkey on X11");
    publish();
}

void DesktopGlobalHotKey::pressed() {
    if (const std::function<void()> callback = callback_)
        QTimer::singleShot(0, this, callback);
}

HotKeyBinding DesktopGlobalHotKey::binding() const {
    HotKeyBinding binding;
    if (!callback_)
        return binding;
    switch (backend_) {
    case Backend::askingPortal:
        break;
    case Backend::portal:
        binding.route = HotKeyBinding::Route::desktopPortal;
        binding.desktopTrigger = portal_->triggerDescription();
        break;
    case Backend::x11:
        if (x11Registered_) {
            binding.route = HotKeyBinding::Route::x11Grab;
            binding.onlyWhileX11WindowFocused = waylandSession_;
        }
        break;
    }
    return binding;
}

HotKeyFailure DesktopGlobalHotKey::failure() const {
    if (!callback_ || backend_ != Backend::x11 || x11Registered_)
        return HotKeyFailure::none;
    return x11_.failure();
}

void DesktopGlobalHotKey::setOnBindingChanged(std::function<void()> changed) {
    onBindingChanged_ = std::move(changed);
}

void DesktopGlobalHotKey::publish() {
    const HotKeyBinding now = binding();
    const HotKeyFailure failed = failure();
    if (now == published_ && failed == publishedFailure_)
        return;
    published_ = now;
    publishedFailure_ = failed;
    if (const std::function<void()> changed = onBindingChanged_)
        changed();
}

QString DesktopGlobalHotKey::keysymOnX11(std::uint16_t virtualKeyCode) {
    const std::optional<std::uint8_t> keycode = X11KeyCodes::keycodeForVirtualKey(virtualKeyCode);
    Display *display = keycode ? openX11Display({}) : nullptr;
    if (!display)
        return {};
    const KeySym keysym = XkbKeycodeToKeysym(display, *keycode, 0, 0);
    const char *name = keysym != NoSymbol ? XKeysymToString(keysym) : nullptr;
    const QString text = name ? QString::fromLatin1(name) : QString();
    XCloseDisplay(display);
    return text;
}
