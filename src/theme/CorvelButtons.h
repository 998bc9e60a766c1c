#pragma once

#include <QImage>
#include <QMarginsF>
#include <QPushButton>

class QVariantAnimation;

// How a themed button looks in one state.
struct CorvelButtonLook {
    double fillOpacity = 1;
    double glowOpacity = 0; // the cyan glow around the capsule
    double glowRadius = 0;
    double scale = 1;
    double opacity = 1; // of the whole button

    bool operator==(const CorvelButtonLook &) const = default;
};

// The filled cyan-to-violet capsule of a main action; its press shrinks it with a spring.
namespace CorvelPrimaryButtonStyle {
CorvelButtonLook look(bool pressed, bool enabled);
QMarginsF padding();
double fontSize();
} // namespace CorvelPrimaryButtonStyle

// The outlined panel capsule of the other actions; no glow, no scale, no animation.
namespace CorvelSecondaryButtonStyle {
CorvelButtonLook look(bool pressed, bool enabled);
QMarginsF padding(bool compact);
double fontSize(bool compact);
} // namespace CorvelSecondaryButtonStyle

// A push button drawn as a themed capsule. Only the capsule takes clicks.
class CorvelButton : public QPushButton {
    Q_OBJECT
public:
    enum class Kind { primary, secondary };

    CorvelButton(const QString &text, Kind kind, bool compact = false, QWidget *parent = nullptr);

    Kind kind() const { return buttonKind; }
    bool isCompact() const { return compact; }
    // A named symbol (see SymbolImages) drawn before the text, or alone for an icon-only button.
    void setSymbol(const QString &symbol);
    const QString &symbol() const { return symbolName; }
    // The look now, part-way through a press animation.
    CorvelButtonLook currentLook() const;
    // The capsule inside the widget (the rest is room for the glow).
    QRectF capsule() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    void animatePress(bool pressed);
    QString shownText() const;
    QFont labelFont() const;
    double glowMargin() const;
    double symbolSide() const;

    Kind buttonKind;
    bool compact;
    QString symbolName;
    double pressAmount = 0;
    QVariantAnimation *pressAnimation = nullptr;
    QImage glow; // the last glow drawn, reused while its look stays the same
    QString glowLook;
};
