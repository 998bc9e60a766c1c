#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The HUD's window and drawing: a glowing capsule with a symbol and a title, centred in the panel.
class CorvelHudPanel : public QWidget {
    Q_OBJECT
public:
    CorvelHudPanel();

    void setMessage(const QString &title, const QString &symbol);
    QString title() const { return shownTitle; }
    QString symbol() const { return shownSymbol; }
    // The capsule inside the panel.
    QRectF capsule() const;
    // Shapes the window to its capsule (no compositor) or not.
    void setShapedToCapsule(bool shaped);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage render() const;

    QString shownTitle;
    QString shownSymbol;
    QImage cached;
};
