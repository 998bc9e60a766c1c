#include "links/PlainTextHotkeyMonitor.h"

#include "links/LiveConfig.h"
#include "links/PickerPresenter.h"
#include "links/SelectionReader.h"
#include "links/URLEventHandler.h"
#include "platform/GlobalHotKey.h"
#include "platform/Log.h"

#include <QPointer>
#include <QTimer>

PlainTextHotkeyMonitor::PlainTextHotkeyMonitor(GlobalHotKey &carbon, LiveConfig &config,
                                               PickerPresenter &picker, SelectionReader &reader,
                                               URLEventHandler &handler, QObject *parent)
    : QObject(parent), carbon_(carbon), config_(config), picker_(picker), reader_(reader),
      handler_(handler) {
    const QPointer<PlainTextHotkeyMonitor> self(this);
    carbon_.setOnBindingChanged([self] {
        if (self)
            Q_EMIT self->bindingChanged();
    });
}

PlainTextHotkeyMonitor::~PlainTextHotkeyMonitor() {
    carbon_.setOnBindingChanged({});
}

void PlainTextHotkeyMonitor::start() {
    if (observer_)
        return;
    observer_ = connect(&config_, &LiveConfig::configDidChange, this,
                        &PlainTextHotkeyMonitor::refresh, Qt::QueuedConnection);
    refresh();
}

void PlainTextHotkeyMonitor::stop() {
    carbon_.unregister();
    registered_ = false;
    if (observer_) {
        disconnect(observer_);
        observer_ = {};
    }
}

void PlainTextHotkeyMonitor::refresh() {
    carbon_.unregister();
    registered_ = false;
    if (suspended_)
        return;
    const AppConfig &config = config_.config();
    if (!config.plainTextHotkeyEnabled)
        return;
    const HotkeyShortcut &shortcut = config.plainTextHotkey;
    const QList<HotkeyModifier> modifiers = normalized(shortcut.modifiers);
    if (modifiers.isEmpty()) {
        qCWarning(lcHotkey, "Plain-text hotkey needs at least one modifier; not registering");
        return;
    }
    if (!shortcut.leavesTypingAlone()) {
        qCWarning(lcHotkey, "Plain-text hotkey needs at least one modifier besides Shift on a key "
                            "that types; not registering");
        return;
    }
    const QPointer<PlainTextHotkeyMonitor> self(this);
    registered_ = carbon_.registerWithKeyCode(shortcut.keyCode, carbonMask(modifiers), [self] {
        if (self)
            self->hotkeyPressed();
    });
    if (!registered_)
        qCWarning(lcHotkey, "Couldn't register plain-text hotkey %s",
                  qUtf8Printable(shortcut.displayString()));
}

void PlainTextHotkeyMonitor::suspend() {
    suspended_ = true;
    carbon_.unregister();
    registered_ = false;
}

void PlainTextHotkeyMonitor::resume() {
    if (!suspended_)
        return;
    suspended_ = false;
    refresh();
}

void PlainTextHotkeyMonitor::hotkeyPressed() {
    // A second read under way would save the first one's copied text as the clipboard to put
    // back, and the user's own clipboard would be lost.
    if (picker_.hasSession() || reading_)
        return;
    reading_ = true;
    const QPointer<PlainTextHotkeyMonitor> self(this);
    const QPointer<URLEventHandler> handler(&handler_);
    reader_.readSelectionOrClipboard([self, handler](const QString &text) {
        if (self)
            self->reading_ = false;
        if (handler)
            handler->handlePlainText(text);
    });
}
