#include "settings/CorvelSwitch.h"

#include "settings/SwitchDrawing.h"
#include "theme/ButtonAccessibility.h"

#include <QPainter>

namespace {
constexpr int ringMargin = int(SwitchDrawing::ringMargin);
} // namespace

CorvelSwitch::CorvelSwitch(Size size, QWidget *parent)
    : QAbstractButton(parent), controlSize(size) {
    ButtonAccessibility::expose(this, QAccessible::CheckBox);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CorvelSwitch::sizeHint() const {
    switch (controlSize) {
    case Size::mini:
        return QSize(26, 15) + QSize(2 * ringMargin, 2 * ringMargin);
    case Size::small:
        return QSize(32, 18) + QSize(2 * ringMargin, 2 * ringMargin);
    case Size::regular:
        return QSize(40, 22) + QSize(2 * ringMargin, 2 * ringMargin);
    }
    return {};
}

void CorvelSwitch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const double margin = SwitchDrawing::ringMargin;
    SwitchDrawing::paint(painter, *this, QRectF(rect()).adjusted(margin, margin, -margin, -margin));
}
