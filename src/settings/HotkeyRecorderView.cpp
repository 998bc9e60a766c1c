#include "settings/HotkeyRecorderView.h"

#include "settings/HotkeyRecordingSession.h"
#include "theme/ButtonAccessibility.h"
#include "theme/CorvelFocusRing.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
constexpr double horizontalPadding = 10;
constexpr double verticalPadding = 5;
} // namespace

HotkeyRecorderView::HotkeyRecorderView(PlainTextHotkeyMonitor &hotkey, Workspace &workspace,
                                       QWidget *parent)
    : QAbstractButton(parent), session_(new HotkeyRecordingSession(hotkey, workspace, this)) {
    ButtonAccessibility::expose(this, QAccessible::Button);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(helpText());
    connect(this, &QAbstractButton::clicked, this, &HotkeyRecorderView::toggleRecording);
    connect(session_, &HotkeyRecordingSession::recordingChanged, this, [this] {
        refusal_.clear();
        updateState();
    });
    connect(session_, &HotkeyRecordingSession::refused, this, [this](const QString &hint) {
        refusal_ = hint;
        updateState();
    });
    updateState();
}

HotkeyRecorderView::~HotkeyRecorderView() {
    // The hotkey comes back even when the pane goes away in the middle of a recording.
    disconnect(session_, nullptr, this, nullptr);
    session_->stop();
}

void HotkeyRecorderView::setShortcut(const HotkeyShortcut &shortcut) {
    if (shortcut_ == shortcut)
        return;
    shortcut_ = shortcut;
    updateState();
}

void HotkeyRecorderView::setShownText(const QString &text) {
    if (shownText_ == text)
        return;
    shownText_ = text;
    updateState();
}

void HotkeyRecorderView::setHotkeyEnabled(bool enabled) {
    hotkeyEnabled_ = enabled;
    updateState();
}

bool HotkeyRecorderView::isRecording() const {
    return session_->isRecording();
}

QString HotkeyRecorderView::helpText() {
    return QStringLiteral("Click, then press the new shortcut. Esc cancels. Hold Ctrl, Alt or "
                          "Super with the key: Shift alone would take a typed character from "
                          "every program, so it goes only with keys that don't type, such as "
                          "F1 or an arrow.");
}

QString HotkeyRecorderView::labelText() const {
    if (isRecording())
        return refusal_.isEmpty() ? QStringLiteral("Type a shortcut…") : refusal_;
    return shownText_.isEmpty() ? shortcut_.displayString() : shownText_;
}

double HotkeyRecorderView::shownOpacity() const {
    return hotkeyEnabled_ || isRecording() ? 1.0 : 0.45;
}

void HotkeyRecorderView::toggleRecording() {
    if (session_->isRecording()) {
        session_->stop();
        return;
    }
    session_->start([this](const HotkeyShortcut &shortcut) { Q_EMIT shortcutRecorded(shortcut); });
}

void HotkeyRecorderView::updateState() {
    setEnabled(hotkeyEnabled_ || isRecording());
    setAccessibleName(labelText());
    updateGeometry();
    update();
}

// Space presses it as any button; Return and Enter start a recording too, so that a keyboard
// user starts one with the key that confirms everywhere else. Held with a modifier these keys
// are a shortcut's chord (the old global shortcut, say), never a press.
void HotkeyRecorderView::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const bool presses = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!presses) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        event->ignore();
        return;
    }
    if (key == Qt::Key_Space)
        QAbstractButton::keyPressEvent(event);
    else if (!isRecording())
        click();
}

void HotkeyRecorderView::hideEvent(QHideEvent *event) {
    session_->stop();
    QAbstractButton::hideEvent(event);
}

QFont HotkeyRecorderView::labelFont() const {
    return corvelFont(12, QFont::DemiBold, CorvelFontDesign::monospaced, logicalDpiY());
}

QSize HotkeyRecorderView::sizeHint() const {
    const QFontMetricsF metrics(labelFont(), this);
    return QSize(qCeil(metrics.horizontalAdvance(labelText()) + 2 * horizontalPadding),
                 qCeil(metrics.height() + 2 * verticalPadding));
}

void HotkeyRecorderView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setOpacity(shownOpacity());
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, CorvelPalette::withOpacity(CorvelPalette::panel(), 0.9));
    painter.setPen(
        QPen(CorvelPalette::withOpacity(CorvelPalette::cyan(), isRecording() ? 0.9 : 0.35), 1));
    painter.drawPath(capsule);
    painter.setFont(labelFont());
    painter.setPen(CorvelPalette::ice());
    painter.drawText(box, Qt::AlignCenter, labelText());
    if (hasFocus())
        CorvelFocusRing::draw(painter, QRectF(rect()), height() / 2.0);
}
