#pragma once

#include "picker/PickerSurface.h"

#include <memory>

class RadialPickerPanel;

// The picker's surface on the real panel, which is made on first use and kept for the life of
// the process (only ever hidden).
class QtPickerSurface : public PickerSurface {
public:
    QtPickerSurface();
    ~QtPickerSurface() override;

    RadialPickerPanel &panel();

    void setInput(Input input) override;
    void display(const PickerModel &model) override;
    void prepareInput(const PickerLayout &layout, TimePoint ignoreCenterClicksUntil) override;
    void setFrame(const QRectF &frame) override;
    void orderFront() override;
    void orderOut() override;
    void warmUp(const PickerModel &idleModel) override;

private:
    void connectInput();

    std::unique_ptr<RadialPickerPanel> panel_;
    Input input_;
};
