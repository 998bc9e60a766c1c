#pragma once

#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

// Keeps the keyboard in sight on a scrolled page: whenever a control inside the page takes the
// focus, however it came there (Tab from outside the page included), the page scrolls to show
// it. A click needs no scrolling: what is clicked is already in view.
class FocusInView : public QObject {
    Q_OBJECT
public:
    // Follows the focus for `page`'s lifetime.
    static void follow(QScrollArea *page);

private:
    explicit FocusInView(QScrollArea *page);
    void focusChanged(QWidget *now);

    QPointer<QScrollArea> page_;
};
