#pragma once

#include <QImage>
#include <QWidget>

// The background of a whole themed window: a navy-to-ink diagonal with a violet haze in the top
// right corner and a cyan one in the bottom left.
class CorvelPanelBackground : public QWidget {
    Q_OBJECT
public:
    explicit CorvelPanelBackground(QWidget *parent = nullptr);

    // The background for a window of this size.
    static QImage render(QSize size, double devicePixelRatio = 1);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage cached;
};
