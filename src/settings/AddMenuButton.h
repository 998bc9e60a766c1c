#pragma once

#include <QToolButton>

// The "Add" capsule at the start of the Targets pane's toolbar; it opens its menu on a click.
class AddMenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit AddMenuButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;
};
