#pragma once

#include <QWidget>

class QVBoxLayout;

// A rounded translucent card holding other widgets, padded on all four edges and as wide as it
// is allowed to be.
class CorvelCard : public QWidget {
    Q_OBJECT
public:
    explicit CorvelCard(int padding, QWidget *parent = nullptr);

    // Where the card's content goes.
    QVBoxLayout *contentLayout() const { return content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *content;
};
