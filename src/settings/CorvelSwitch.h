#pragma once

#include <QAbstractButton>

// An on/off switch without a label, drawn as every switch of the settings (SwitchDrawing).
// `toggled` also follows setChecked(); react to `clicked` for the user's own changes.
class CorvelSwitch : public QAbstractButton {
    Q_OBJECT
public:
    enum class Size { mini, small, regular };

    explicit CorvelSwitch(Size size = Size::small, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Size controlSize;
};
