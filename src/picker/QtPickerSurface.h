#pragma once

#include "picker/PickerSurface.h"
#include "platform/Clock.h"

#include <memory>

class RadialPickerPanel;

// The picker's surface on the real panel, which is made on first use and kept for the life of
// the process (only ever hidden).
class QtPickerSurface : public PickerSurface {
public:
    // `clock` is the one the picker's controller reads, so that the centre's guard after a
    // showing runs on the same time line.
    explicit QtPickerSurface(const Clock &clock);
    ~QtPickerSurface() override;

    RadialPickerPanel &panel();

    void setInput(Input input) override;
    void display(const PickerModel &model) override;
    void prepareInput(const PickerLayout &layout, TimePoint ignoreCenterClicksUntil,
                      QPointF restingPointer) override;
    void setFrame(const QRectF &frame) override;
    void orderFront() override;
    void orderOut() override;
    void releaseInput() override;
    void catchUpWithPointer() override;
    void warmUp(const PickerModel &idleModel) override;

private:
    void connectInput();

    const Clock &clock_;
    std::unique_ptr<RadialPickerPanel> panel_;
    Input input_;
};
