#pragma once

#include "links/LinkOpener.h"
#include "picker/ApplicationInputMonitor.h"
#include "picker/PickerSurface.h"
#include "platform/HudPresenter.h"

#include <QList>
#include <QStringList>

// Remembers what the controller made the picker window do.
class FakePickerSurface : public PickerSurface {
public:
    Input input;
    QList<PickerModel> displayed;
    std::optional<PickerLayout> layout;
    std::optional<TimePoint> ignoreCenterClicksUntil;
    std::optional<QPointF> restingPointer;
    std::optional<QRectF> frame;
    bool onScreen = false;
    int warmUps = 0;
    int inputReleases = 0;

    const PickerModel &lastModel() const { return displayed.last(); }

    void setInput(Input newInput) override { input = std::move(newInput); }
    void display(const PickerModel &model) override { displayed.append(model); }
    void prepareInput(const PickerLayout &newLayout, TimePoint until, QPointF resting) override {
        layout = newLayout;
        ignoreCenterClicksUntil = until;
        restingPointer = resting;
    }
    void setFrame(const QRectF &newFrame) override { frame = newFrame; }
    void orderFront() override { onScreen = true; }
    void orderOut() override { onScreen = false; }
    void releaseInput() override { ++inputReleases; }
    void catchUpWithPointer() override {}
    void warmUp(const PickerModel &idleModel) override {
        displayed.append(idleModel);
        ++warmUps;
    }
};

class FakeApplicationInputMonitor : public ApplicationInputMonitor {
public:
    void start(Handlers newHandlers) override { handlers = std::move(newHandlers); }
    void stop() override { handlers = {}; }

    bool isStarted() const { return static_cast<bool>(handlers.onKeyPress); }
    void pressKey(const VirtualKeyEvent &key) {
        if (const auto onKeyPress = handlers.onKeyPress)
            onKeyPress(key);
    }
    void pressInOtherWindow() {
        if (const auto onPress = handlers.onPressInOtherWindow)
            onPress();
    }

private:
    Handlers handlers;
};

// What was opened, in order: "target-id link" or "safe-fallback link".
class RecordingLinkOpener : public LinkOpener {
public:
    QStringList opened;

    void open(const Link &link, const BrowserTarget &target) override {
        opened.append(target.id + QLatin1Char(' ') + link.text);
    }
    void openInSafeFallback(const Link &link) override {
        opened.append(QStringLiteral("safe-fallback ") + link.text);
    }
};

class RecordingHud : public HudPresenter {
public:
    struct Shown {
        QString title;
        QString symbol;
        std::optional<QPoint> at;
    };
    QList<Shown> shown;

    void showHUD(const QString &title, const QString &symbol, std::optional<QPoint> at,
                 std::function<void()>) override {
        shown.append({title, symbol, at});
    }
};
