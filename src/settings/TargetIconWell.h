#pragma once

#include <QImage>
#include <QWidget>

// The target editor's icon well: the target's icon on a dark rounded tile with a dashed cyan
// border that turns solid and glows while an image file is dragged over it. A click or a dropped
// file is handed on; the well itself changes nothing.
class TargetIconWell : public QWidget {
    Q_OBJECT
public:
    static constexpr int iconSide = 64;
    static constexpr int padding = 6;

    explicit TargetIconWell(QWidget *parent = nullptr);

    void setIcon(const QImage &icon);
    bool isDropTargeted() const { return dropTargeted_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void clicked();
    // The first dropped item, when it is a local file; sent after the drop has ended.
    void fileDropped(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setDropTargeted(bool targeted);

    QImage icon_;
    bool dropTargeted_ = false;
};
