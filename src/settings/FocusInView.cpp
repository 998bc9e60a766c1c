#include "settings/FocusInView.h"

#include <QApplication>
#include <QScrollArea>

namespace {
// Room kept between the focused control and the page's edge, for its focus ring and a hint of
// what lies beyond.
constexpr int margin = 12;
} // namespace

void FocusInView::follow(QScrollArea *page) {
    new FocusInView(page);
}

FocusInView::FocusInView(QScrollArea *page) : QObject(page), page_(page) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { focusChanged(now); });
}

void FocusInView::focusChanged(QWidget *now) {
    if (!now || !page_ || !page_->widget() || !page_->widget()->isAncestorOf(now))
        return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    page_->ensureWidgetVisible(now, margin, margin);
}
