#pragma once

#include <QLabel>

// A label of one line that shortens its text with "…" to the width it is given, so a long text
// never runs past its neighbours. Line breaks in the text are shown as spaces. The layout gives
// it whatever room is left; it asks for none.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return full; }
    // Whether the text shown is shorter than the full text.
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString full;
};
