#pragma once

#include "model/BrowserTarget.h"

#include <QAbstractListModel>
#include <functional>

// The rows of the Targets pane's list: one per target, in circle order. A drag within the list
// arrives as a row move, which the list shows at once and hands on to be written to the store.
class TargetListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int idRole = Qt::UserRole;

    // `onMove` receives the moved rows and the row they were put before, as the list had them.
    explicit TargetListModel(std::function<void(QList<int>, int)> onMove,
                             QObject *parent = nullptr);

    // Shows these targets; rows are rebuilt only when the order of identifiers changed.
    void setTargets(const QList<BrowserTarget> &targets);
    const QList<BrowserTarget> &targets() const { return rows; }
    int rowOf(const QString &id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;

private:
    QList<BrowserTarget> rows;
    std::function<void(QList<int>, int)> onMove;
};
