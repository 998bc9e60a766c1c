#pragma once

#include <QList>
#include <QListWidget>

// The rule list: one row per rule, single selection, rows dragged to a new place. A drop moves
// nothing itself; it asks for the move, and the list is rebuilt from the configuration.
class RuleListView : public QListWidget {
    Q_OBJECT
public:
    explicit RuleListView(QWidget *parent = nullptr);

    // The row a drop at `position` lands before (the row count for the end).
    int dropRowAt(const QPoint &position) const;

Q_SIGNALS:
    void moveRequested(const QList<int> &fromRows, int toRow);

protected:
    void dropEvent(QDropEvent *event) override;
};
