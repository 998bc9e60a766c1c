#include "settings/HotkeyRecordingSession.h"

#include "links/PlainTextHotkeyMonitor.h"
#include "platform/VirtualKeyEvent.h"
#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

constexpr std::uint16_t escapeKeyCode = 53;

// Modifier keys pressed on their own give no shortcut and change nothing.
bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

HotkeyRecordingSession::KeyOutcome HotkeyRecordingSession::outcomeOf(std::uint16_t keyCode,
                                                                     std::uint64_t modifierFlags) {
    if (keyCode == escapeKeyCode)
        return {KeyOutcome::Kind::cancel, std::nullopt};
    QList<HotkeyModifier> held;
    for (const HotkeyModifier modifier : {HotkeyModifier::control, HotkeyModifier::option,
                                          HotkeyModifier::shift, HotkeyModifier::command}) {
        if (modifierFlags & keyEventFlag(modifier))
            held.append(modifier);
    }
    const HotkeyShortcut shortcut{keyCode, normalized(held)};
    if (!shortcut.leavesTypingAlone())
        return {KeyOutcome::Kind::refuse, shortcut};
    return {KeyOutcome::Kind::record, shortcut};
}

QString HotkeyRecordingSession::refusalHint(const std::optional<HotkeyShortcut> &pressed) {
    if (!pressed)
        return QStringLiteral("Not that key");
    // Shift alone would take the key's character from every program.
    if (HotkeyShortcut::typesCharacter(pressed->keyCode))
        return QStringLiteral("Add Ctrl, Alt or Super");
    return QStringLiteral("Add a modifier");
}

HotkeyRecordingSession::HotkeyRecordingSession(PlainTextHotkeyMonitor &hotkey, Workspace &workspace,
                                               QObject *parent)
    : QObject(parent), hotkey_(hotkey), workspace_(workspace) {}

HotkeyRecordingSession::~HotkeyRecordingSession() {
    stop();
}

void HotkeyRecordingSession::start(std::function<void(const HotkeyShortcut &)> onPick) {
    stop();
    recording_ = true;
    onPick_ = std::move(onPick);
    hotkey_.suspend();
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->installEventFilter(this);
        filtering_ = true;
    }
    Q_EMIT recordingChanged(true);
}

void HotkeyRecordingSession::stop() {
    if (filtering_) {
        QCoreApplication::instance()->removeEventFilter(this);
        filtering_ = false;
    }
    onPick_ = {};
    const bool wasRecording = std::exchange(recording_, false);
    if (!wasRecording)
        return;
    hotkey_.resume();
    Q_EMIT recordingChanged(false);
}

bool HotkeyRecordingSession::handleKeyDown(std::uint16_t keyCode, std::uint64_t modifierFlags) {
    if (!recording_)
        return false;
    const KeyOutcome outcome = outcomeOf(keyCode, modifierFlags);
    switch (outcome.kind) {
    case KeyOutcome::Kind::cancel:
        stop();
        break;
    case KeyOutcome::Kind::refuse:
        workspace_.beep();
        Q_EMIT refused(refusalHint(outcome.shortcut));
        break;
    case KeyOutcome::Kind::record:
        if (onPick_)
            onPick_(*outcome.shortcut);
        stop();
        break;
    }
    return true;
}

bool HotkeyRecordingSession::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken by the recording: no menu or button shortcut may act on it.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *press = static_cast<QKeyEvent *>(event);
    if (isModifierKey(press->key()))
        return true;
    const VirtualKeyEvent key = VirtualKeyEvent::fromQKeyEventByPlace(*press);
    if (key.keyCode == VirtualKeyEvent::unknown) {
        // A key the global grab cannot name (a media key, say) cannot be the shortcut.
        workspace_.beep();
        Q_EMIT refused(refusalHint(std::nullopt));
        return true;
    }
    return handleKeyDown(key.keyCode, key.modifierFlags);
}
