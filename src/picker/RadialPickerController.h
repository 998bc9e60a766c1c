#pragma once

#include "links/LinkOpener.h"
#include "links/PickerPresenter.h"
#include "picker/PickerModel.h"
#include "picker/PickerSession.h"
#include "picker/PickerSurface.h"
#include "picker/RestingPointer.h"
#include "platform/VirtualKeyEvent.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <chrono>
#include <optional>

class ApplicationInputMonitor;
class ClipboardWriter;
class Clock;
class DesktopSwitchMonitor;
class GlobalClickMonitor;
class HudPresenter;
class ScreenGeometry;

// The one picker of the process. It runs at most one session at a time: shows the panel at the
// pointer, feeds the drawing, watches the mouse and the keyboard, and ends the session by a
// choice (the link opens in the target), a copy (clipboard and HUD), a cancel (nothing opens, or
// the fallback when the session's configuration asks for it) or a replacement by a newer
// present(). Every ending but a replacement is followed by the finished callback.
class RadialPickerController : public QObject, public PickerPresenter {
    Q_OBJECT
public:
    struct Services {
        PickerSurface &surface;
        ApplicationInputMonitor &applicationInput;
        GlobalClickMonitor &globalClicks;
        DesktopSwitchMonitor &desktopSwitches;
        ScreenGeometry &screens;
        Clock &clock;
        LinkOpener &opener;
        ClipboardWriter &clipboard;
        HudPresenter &hud;
    };

    // The panel stays on screen this long after a session ends, for the hide animation.
    static constexpr std::chrono::milliseconds hideDelay{140};
    // A release in the centre this soon after the picker appeared, or a press where the pointer
    // rested, is the tail of the click that brought it up, not an answer to the picker.
    static constexpr std::chrono::milliseconds centerClickGuard{400};

    explicit RadialPickerController(Services services, QObject *parent = nullptr);
    ~RadialPickerController() override;

    void present(const Link &link, const QList<BrowserTarget> &targets, const AppConfig &snapshot,
                 const IconProvider &icons = {}, bool preview = false) override;
    bool hasSession() const override { return session_.has_value(); }
    void setOnFinished(std::function<void()> callback) override;
    void setOnReplacedLink(std::function<void(const Link &)> callback) override;

    // Prepares the panel once at launch; does nothing while a session runs.
    void warmUp();

    const std::optional<PickerSession> &session() const { return session_; }
    const PickerModel &model() const { return model_; }

    // What the mouse over the panel and the keyboard report.
    void hover(std::optional<PickerLayout::Zone> zone);
    void select(int index);
    void cancel();
    // Quitting: no answer can come any more, but the user did not cancel. The link goes where
    // the fallback sends it, whatever the session's configuration says about a cancel (a
    // preview opens nothing); then the finished callback, as after a cancel.
    void endUnanswered();
    // Another Vorlotap took the link over: the session ends and nothing opens here, with no
    // finished callback (the links waiting behind it went over too).
    void endHandedOver();
    void centerAction();
    void copyLink();
    void handleKey(const VirtualKeyEvent &key);
    void keyBetweenSessions(const VirtualKeyEvent &key);

private:
    void endSession();
    void applyTypedAhead();
    void openFallback(const PickerSession &session);
    void installMonitors();
    void removeMonitors();
    void pressedElsewhere(QPointF pointer);
    void scheduleReveal();
    void scheduleOrderOut();
    void setHighlight(std::optional<int> index, bool centerHovered);
    void publish();
    void finish();

    Services services_;
    PickerModel model_;
    std::optional<PickerSession> session_;
    QPointF panelCenter_;
    RestingPointer restingPointer_;
    QList<VirtualKeyEvent> typedAhead_;
    bool applyingTypedAhead_ = false;
    bool hiding_ = false; // a session has ended and the panel has not hidden yet
    std::function<void()> onFinished_;
    std::function<void(const Link &)> onReplacedLink_;
};
