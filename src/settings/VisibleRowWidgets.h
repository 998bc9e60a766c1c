#pragma once

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <functional>

class QAbstractItemView;
class QWidget;

// Gives the rows of an item view that are on screen (and a few around them) a widget of their
// own, and only those: a list of thousands of rows costs the widgets of one screenful. Widgets
// are made as rows scroll into view and dropped as they leave it.
class VisibleRowWidgets : public QObject {
    Q_OBJECT
public:
    using Make = std::function<QWidget *()>;
    // Shows the row's current content in its widget.
    using Fill = std::function<void(QWidget *widget, int row)>;

    VisibleRowWidgets(QAbstractItemView *view, Make make, Fill fill);

    // Fills every row widget again, after the rows' content changed.
    void refresh();
    // The widget of `row`, none while the row is out of view.
    QWidget *widget(int row) const;
    // Puts the Tab stop `stopOf` picks in each row widget after `first`, in row order: widgets
    // made later otherwise join the end of the window's Tab order.
    void orderTabStops(QWidget *first, const std::function<QWidget *(QWidget *row)> &stopOf) const;

Q_SIGNALS:
    // Rows that came into view got new widgets (which, for one, join the end of the Tab order).
    void rowsMade();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void placeLater();
    void fitToViewport();
    std::pair<int, int> rowsInView() const;

    QAbstractItemView *view;
    QWidget *viewport;
    Make make;
    Fill fill;
    QList<QPersistentModelIndex> withWidgets;
    bool placing = false;
    bool placeQueued = false;
};
