#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// The brand mark: a blurred violet ring, an accent-gradient ring, a thin violet ring and a
// glowing core, each a fraction of the mark's side.
class CorvelBrandMark : public QWidget {
    Q_OBJECT
public:
    struct Ring {
        enum class Paint { violetHaze, accentGradient, violet, core };
        Paint paint;
        double diameter = 0;
        double lineWidth = 0; // 0 for the filled core
        bool operator==(const Ring &) const = default;
    };

    explicit CorvelBrandMark(double size, QWidget *parent = nullptr);

    // The four layers, back to front, for a mark of side `size`.
    static QList<Ring> rings(double size);
    static QImage render(double size, double devicePixelRatio = 1);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double side;
    QImage cached;
};
