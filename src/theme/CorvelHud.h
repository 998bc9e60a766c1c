#pragma once

#include "platform/HudPresenter.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class CorvelHudPanel;

// One screen as the HUD places itself on it (Qt's global, y-down coordinates).
struct HudScreen {
    QRect frame;
    QRect visibleFrame; // without panels and docks
    bool operator==(const HudScreen &) const = default;
};

// The HUD panel's top-left corner for a message near `point`: 18 points right of and below the
// cursor, kept 8 points inside the visible frame of the screen that holds the point (else the
// screen whose full frame holds it, else the main screen).
QPoint hudOrigin(QPointF point, QSize size, const QList<HudScreen> &screens,
                 std::optional<HudScreen> mainScreen);

// The floating HUD: a symbol and a short text near the cursor for 1.25 s, shown without taking
// focus. One panel, made on the first message; a new message replaces the one on screen at once.
class CorvelHud : public QObject, public HudPresenter {
    Q_OBJECT
public:
    static constexpr int displayMilliseconds = 1250;
    static QSize panelSize() { return {168, 44}; }

    // Runs a callback after a delay in milliseconds on the main thread; tests pass their own.
    using Scheduler = std::function<void(int milliseconds, std::function<void()>)>;

    explicit CorvelHud(QObject *parent = nullptr, Scheduler scheduler = {});
    ~CorvelHud() override;

    void showHUD(const QString &title, const QString &symbol,
                 std::optional<QPoint> at = std::nullopt,
                 std::function<void()> completion = {}) override;

    // Whether a compositing manager runs (asked at every message); without one the panel is
    // shaped to its capsule.
    void setCompositorProbe(std::function<bool()> probe);

    // The panel, once the first message made it.
    QWidget *panel() const;
    quint64 generation() const { return shows; }

private:
    void hideIfCurrent(quint64 show);

    std::unique_ptr<CorvelHudPanel> hudPanel;
    quint64 shows = 0;
    std::function<void()> completion;
    std::function<bool()> compositorProbe;
    Scheduler schedule;
};
