#include "platform/linux/CorvelCarbonHotKey.h"

#include "platform/Log.h"
#include "platform/linux/X11Display.h"
#include "platform/X11KeyCodes.h"
#include "platform/linux/X11UserTime.h"

#include <QSocketNotifier>
#include <QTimer>
#include <utility>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// Set by the error handler while a grab is checked: another client holds the combination.
bool grabRefused = false;

int recordGrabError(Display *, XErrorEvent *error) {
    if (error->error_code == BadAccess)
        grabRefused = true;
    return 0;
}

} // namespace

CorvelCarbonHotKey::CorvelCarbonHotKey(QByteArray displayName, X11UserTime *userTime)
    : displayName_(std::move(displayName)), userTime_(userTime) {}

CorvelCarbonHotKey::~CorvelCarbonHotKey() {
    unregister();
    notifier_.reset();
    if (display_)
        XCloseDisplay(display_);
}

bool CorvelCarbonHotKey::registerWithKeyCode(std::uint32_t keyCode, std::uint32_t modifiers,
                                             std::function<void()> callback) {
    unregister();
    callback_ = std::move(callback);
    failure_ = HotKeyFailure::unavailable;
    if (!installEventHandler()) {
        callback_ = {};
        return false;
    }
    const std::optional<std::uint8_t> keycode =
        keyCode <= 0xFFFF ? X11KeyCodes::keycodeForVirtualKey(std::uint16_t(keyCode))
                          : std::nullopt;
    if (!keycode) {
        qCWarning(lcHotkey, "No key on this keyboard sits at key code %u", keyCode);
        callback_ = {};
        return false;
    }
    if (!grab(*keycode, X11KeyCodes::modifierMaskForCarbon(modifiers))) {
        failure_ = HotKeyFailure::heldByAnotherProgram;
        callback_ = {};
        return false;
    }
    failure_ = HotKeyFailure::none;
    return true;
}

void CorvelCarbonHotKey::unregister() {
    ungrab();
    callback_ = {};
    failure_ = HotKeyFailure::none;
}

HotKeyBinding CorvelCarbonHotKey::binding() const {
    HotKeyBinding binding;
    if (isRegistered())
        binding.route = HotKeyBinding::Route::x11Grab;
    return binding;
}

int CorvelCarbonHotKey::handleHotKeyEvent(std::optional<HotKeyID> pressed) {
    if (!pressed || *pressed != hotKeyID_)
        return eventNotHandled;
    if (std::function<void()> callback = callback_)
        QTimer::singleShot(0, &callbackContext_, std::move(callback));
    return handled;
}

bool CorvelCarbonHotKey::installEventHandler() {
    if (display_)
        return true;
    display_ = openX11Display(displayName_);
    if (!display_) {
        qCWarning(lcHotkey, "No X display for the global hotkey");
        return false;
    }
    // Held keys then repeat as presses alone, which tells them apart from new presses.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display_, True, &detectable);
    notifier_ =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &callbackContext_,
                     [this] { readEvents(); });
    return true;
}

unsigned int CorvelCarbonHotKey::numLockMask() const {
    const KeyCode numLock = XKeysymToKeycode(display_, XK_Num_Lock);
    XModifierKeymap *map = XGetModifierMapping(display_);
    unsigned int mask = 0;
    for (int modifier = 0; map && numLock != 0 && modifier < 8; ++modifier) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            if (map->modifiermap[modifier * map->max_keypermod + k] == numLock)
                mask = 1u << modifier;
        }
    }
    if (map)
        XFreeModifiermap(map);
    return mask ? mask : Mod2Mask;
}

bool CorvelCarbonHotKey::grab(unsigned int keycode, unsigned int modifiers) {
    const Window root = DefaultRootWindow(display_);
    const unsigned int numLock = numLockMask();
    const unsigned int locks[] = {0, LockMask, numLock, LockMask | numLock};
    grabRefused = false;
    XErrorHandler previous = XSetErrorHandler(recordGrabError);
    for (unsigned int lock : locks)
        XGrabKey(display_, int(keycode), modifiers | lock, root, False, GrabModeAsync,
                 GrabModeAsync);
    XSync(display_, False);
    XSetErrorHandler(previous);
    grabbedKeycode_ = keycode;
    grabbedModifiers_ = modifiers;
    // Said once: the shortcut is tried again while it stays taken.
    const std::pair refusedNow{keycode, modifiers};
    if (grabRefused) {
        if (std::exchange(refusedGrab_, refusedNow) != refusedNow)
            qCWarning(lcHotkey, "Another program holds the shortcut");
        ungrab();
        return false;
    }
    refusedGrab_.reset();
    readEvents();
    return true;
}

void CorvelCarbonHotKey::ungrab() {
    if (!display_ || grabbedKeycode_ == 0)
        return;
    const Window root = DefaultRootWindow(display_);
    const unsigned int numLock = numLockMask();
    XErrorHandler previous = XSetErrorHandler(recordGrabError);
    for (unsigned int lock : {0u, unsigned(LockMask), numLock, unsigned(LockMask) | numLock})
        XUngrabKey(display_, int(grabbedKeycode_), grabbedModifiers_ | lock, root);
    XSync(display_, False);
    XSetErrorHandler(previous);
    grabbedKeycode_ = 0;
    grabbedModifiers_ = 0;
    keyDown_ = false;
}

void CorvelCarbonHotKey::readEvents() {
    while (display_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        handle(event);
    }
}

void CorvelCarbonHotKey::handle(XEvent &event) {
    if ((event.type != KeyPress && event.type != KeyRelease) ||
        event.xkey.keycode != grabbedKeycode_ || grabbedKeycode_ == 0)
        return;
    if (event.type == KeyRelease) {
        // Without detectable auto-repeat a held key sends a release and a press at one time.
        if (XEventsQueued(display_, QueuedAfterReading) > 0) {
            XEvent next;
            XPeekEvent(display_, &next);
            if (next.type == KeyPress && next.xkey.keycode == event.xkey.keycode &&
                next.xkey.time == event.xkey.time) {
                XNextEvent(display_, &next);
                return;
            }
        }
        // The press counts once its key is up: until then the press holds the keyboard for us,
        // and a picker it opens could not take the keys.
        if (std::exchange(keyDown_, false)) {
            if (userTime_)
                userTime_->noteInput(std::uint32_t(event.xkey.time));
            handleHotKeyEvent(hotKeyID_);
        }
        return;
    }
    // Only the eight modifier bits count; lock keys and held mouse buttons do not.
    const unsigned int modifiers = event.xkey.state & 0xFF & ~(LockMask | numLockMask());
    if (modifiers == grabbedModifiers_)
        keyDown_ = true;
}
