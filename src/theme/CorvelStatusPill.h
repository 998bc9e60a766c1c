#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

// A capsule with a glowing dot and an upper-case status word in the colour of its tone.
class CorvelStatusPill : public QWidget {
    Q_OBJECT
public:
    enum class Tone { good, warning, neutral };

    explicit CorvelStatusPill(const QString &text, Tone tone, QWidget *parent = nullptr);

    void setStatus(const QString &text, Tone tone);
    QString shownText() const { return text.toUpper(); }
    Tone tone() const { return currentTone; }
    static QColor toneColor(Tone tone); // cyan, magenta, muted

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;

    QString text;
    Tone currentTone;
    QImage dotGlow;
};
