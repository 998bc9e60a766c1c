#include "settings/PercentSliderAccessibility.h"

#include "theme/ModalBlocking.h"

#include <QAccessibleWidget>
#include <QSlider>

namespace {

const char *const percentPerStepKey = "vorlotapPercentPerStep";

class PercentSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PercentSlider(QSlider *slider)
        : QAccessibleWidget(slider, QAccessible::Slider),
          perStep(slider->property(percentPerStepKey).toInt()) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return QStringLiteral("%1%").arg(slider()->value() * perStep);
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return slider()->value() * perStep; }
    // Moves the slider as the keys do (a tracked move), so that the change is the user's, and
    // waits as the keys do while a modal dialog blocks the window.
    void setCurrentValue(const QVariant &value) override {
        if (!takesUserInput(slider()))
            return;
        slider()->setSliderPosition(qRound(value.toDouble() / perStep));
    }
    QVariant maximumValue() const override { return slider()->maximum() * perStep; }
    QVariant minimumValue() const override { return slider()->minimum() * perStep; }
    QVariant minimumStepSize() const override { return slider()->singleStep() * perStep; }

private:
    QSlider *slider() const { return static_cast<QSlider *>(widget()); }

    int perStep;
};

QAccessibleInterface *percentSliderFactory(const QString &, QObject *object) {
    if (auto *slider = qobject_cast<QSlider *>(object))
        if (slider->property(percentPerStepKey).toInt() > 0)
            return new PercentSlider(slider);
    return nullptr;
}

} // namespace

namespace PercentSliderAccessibility {

void expose(QSlider *slider, int percentPerStep) {
    // Qt installs a factory once, however often it is asked to.
    QAccessible::installFactory(percentSliderFactory);
    slider->setProperty(percentPerStepKey, percentPerStep);
}

} // namespace PercentSliderAccessibility
