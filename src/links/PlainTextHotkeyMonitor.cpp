#include "links/PlainTextHotkeyMonitor.h"

#include "links/LiveConfig.h"
#include "links/PickerPresenter.h"
#include "links/SelectionReader.h"
#include "links/URLEventHandler.h"
#include "platform/GlobalHotKey.h"
#include "platform/Log.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <utility>

PlainTextHotkeyMonitor::PlainTextHotkeyMonitor(GlobalHotKey &carbon, LiveConfig &config,
                                               PickerPresenter &picker, SelectionReader &reader,
                                               URLEventHandler &handler, QObject *parent)
    : QObject(parent), carbon_(carbon), config_(config), picker_(picker), reader_(reader),
      handler_(handler) {
    heldKeyRetry_.setSingleShot(true);
    heldKeyRetry_.setInterval(heldKeyRetryMs);
    connect(&heldKeyRetry_, &QTimer::timeout, this, &PlainTextHotkeyMonitor::retryHeldKey);
    const QPointer<PlainTextHotkeyMonitor> self(this);
    carbon_.setOnBindingChanged([self] {
        if (!self)
            return;
        // A desktop that answers later may yet refuse the key; a refresh sets the status itself.
        const bool asked = self->status_ == Status::active ||
                           self->status_ == Status::heldByAnotherProgram ||
                           self->status_ == Status::notBound;
        if (asked && !self->refreshing_)
            self->setStatus(self->statusOfRegistration());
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
    heldKeyRetry_.stop();
    carbon_.unregister();
    registered_ = false;
    if (observer_) {
        disconnect(observer_);
        observer_ = {};
    }
    setStatus(Status::off);
}

void PlainTextHotkeyMonitor::refresh() {
    const QScopedValueRollback<bool> refreshing(refreshing_, true);
    heldKeyRetry_.stop();
    carbon_.unregister();
    registered_ = false;
    if (suspended_) {
        setStatus(Status::suspended);
        return;
    }
    const AppConfig &config = config_.config();
    if (!config.plainTextHotkeyEnabled) {
        setStatus(Status::off);
        return;
    }
    const HotkeyShortcut &shortcut = config.plainTextHotkey;
    const QList<HotkeyModifier> modifiers = normalized(shortcut.modifiers);
    if (modifiers.isEmpty()) {
        qCWarning(lcHotkey, "Plain-text hotkey needs at least one modifier; not registering");
        setStatus(Status::needsModifier);
        return;
    }
    if (!shortcut.leavesTypingAlone()) {
        qCWarning(lcHotkey, "Plain-text hotkey needs at least one modifier besides Shift on a key "
                            "that types; not registering");
        setStatus(Status::shiftOnTypingKey);
        return;
    }
    const QPointer<PlainTextHotkeyMonitor> self(this);
    registered_ = carbon_.registerWithKeyCode(shortcut.keyCode, carbonMask(modifiers), [self] {
        if (self)
            self->hotkeyPressed();
    });
    if (!registered_ && !retryingHeldKey_)
        qCWarning(lcHotkey, "Couldn't register plain-text hotkey %s",
                  qUtf8Printable(shortcut.displayString()));
    const Status before = status_;
    setStatus(statusOfRegistration());
    if (status_ == Status::heldByAnotherProgram)
        heldKeyRetry_.start();
    if (status_ == Status::active && before != Status::active)
        qCInfo(lcHotkey, "Plain-text hotkey %s is active",
               qUtf8Printable(shortcut.displayString()));
}

void PlainTextHotkeyMonitor::retryHeldKey() {
    if (status_ != Status::heldByAnotherProgram)
        return;
    const QScopedValueRollback<bool> quietly(retryingHeldKey_, true);
    refresh();
}

void PlainTextHotkeyMonitor::suspend() {
    heldKeyRetry_.stop();
    suspended_ = true;
    carbon_.unregister();
    registered_ = false;
    setStatus(Status::suspended);
}

void PlainTextHotkeyMonitor::resume() {
    if (!suspended_)
        return;
    suspended_ = false;
    refresh();
}

void PlainTextHotkeyMonitor::setStatus(Status status) {
    if (std::exchange(status_, status) != status)
        Q_EMIT statusChanged();
}

PlainTextHotkeyMonitor::Status PlainTextHotkeyMonitor::statusOfRegistration() const {
    switch (carbon_.failure()) {
    case HotKeyFailure::heldByAnotherProgram:
        return Status::heldByAnotherProgram;
    case HotKeyFailure::unavailable:
        return Status::notBound;
    case HotKeyFailure::none:
        break;
    }
    return registered_ ? Status::active : Status::notBound;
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
