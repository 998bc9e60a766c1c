#pragma once

#include <QEvent>
#include <QWidget>
#include <functional>

class FreedKeyboardCatch;
class PanelKeyboardGrab;
class PanelMarginInput;
class PickerInputView;
class RadialPickerWidget;
class QKeyEvent;
class QWindow;

// The picker's window: frameless, above everything, on every desktop, outside the window
// manager's focus handling, so the application the user works in keeps its focus. It holds the
// picker drawing with the input view on top, and takes the keyboard while it is on screen. Made
// once and only ever hidden, never closed.
class RadialPickerPanel : public QWidget {
    Q_OBJECT
public:
    RadialPickerPanel();
    ~RadialPickerPanel() override;

    RadialPickerWidget *pickerView() const { return drawing; }
    PickerInputView *inputView() const { return input; }

    // Every key press while the panel is on screen goes here and is swallowed; key releases pass.
    std::function<void(QKeyEvent *)> onKeyPress;
    // A close request from outside (a window manager's close key, a quitting session): the panel
    // hides and this says so, so that its session ends as if cancelled.
    std::function<void()> onCloseRequest;

    // Whether a compositing manager is running, asked at every showing. With one, the corners
    // around the disc are translucent; without one, the window is shaped to the disc.
    void setCompositorProbe(std::function<bool()> probe);
    // What takes the mouse over the margin while the panel is cut to its disc (none by default:
    // the margin then lets presses through).
    void setMarginInput(PanelMarginInput *margin);
    // Which keys are down now (native key codes, modifiers left out), so that the key that ended
    // a session can be awaited before the keyboard goes back (none by default: it goes at once).
    void setHeldKeysProbe(std::function<QList<quint32>()> probe);
    // What catches the first key for the panel once another program lets go of the keyboard.
    void setFreedKeyboardCatch(FreedKeyboardCatch *freedCatch);

    // Moves and resizes the panel (global, device-independent pixels).
    void setFrame(const QRect &frame);
    void setAlpha(double alpha);
    // Shows the panel without activating it and takes the keyboard.
    void orderFront();
    // The session has ended: the mouse passes through the panel and the margin from now on, and
    // the keyboard goes back once the key that ended the session is up. The panel stays on
    // screen for its hide animation.
    void letGo();
    // Releases the keyboard and hides the panel; while the key that ended the session is still
    // down, once it is up.
    void orderOut();
    bool isOnScreen() const { return isVisible(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateShape();
    void setTransparentForInput(bool transparent);
    void stayAbove(const QWindow *window);
    void coverMargin();
    void marginMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                     QPointF globalPosition);

    RadialPickerWidget *drawing = nullptr;
    PickerInputView *input = nullptr;
    PanelKeyboardGrab *keyboard = nullptr;
    std::function<bool()> compositorProbe;
    PanelMarginInput *marginInput = nullptr;
    bool shapedToDisc = false;
    bool hideOnceKeysAreUp = false;
};
