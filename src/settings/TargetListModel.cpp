#include "settings/TargetListModel.h"

#include "settings/TargetsPaneModel.h"

TargetListModel::TargetListModel(std::function<void(QList<int>, int)> onMove, QObject *parent)
    : QAbstractListModel(parent), onMove(std::move(onMove)) {}

void TargetListModel::setTargets(const QList<BrowserTarget> &targets) {
    const auto sameOrder = [&] {
        if (targets.size() != rows.size())
            return false;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].id != targets[i].id)
                return false;
        return true;
    };
    if (sameOrder()) {
        const bool changed = rows != targets;
        rows = targets;
        if (changed && !rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(rows.size()) - 1));
        return;
    }
    beginResetModel();
    rows = targets;
    endResetModel();
}

int TargetListModel::rowOf(const QString &id) const {
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            return i;
    return -1;
}

int TargetListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant TargetListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const BrowserTarget &target = rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return TargetsPaneModel::displayName(target);
    case idRole:
        return target.id;
    default:
        return {};
    }
}

Qt::ItemFlags TargetListModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

Qt::DropActions TargetListModel::supportedDropActions() const {
    return Qt::MoveAction;
}

Qt::DropActions TargetListModel::supportedDragActions() const {
    return Qt::MoveAction;
}

bool TargetListModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                               const QModelIndex &destinationParent, int destinationChild) {
    if (sourceParent.isValid() || destinationParent.isValid() || count <= 0 || sourceRow < 0 ||
        sourceRow + count > rows.size() || destinationChild < 0 || destinationChild > rows.size())
        return false;
    // A drop onto the dragged rows themselves, or just after them, moves nothing.
    if (destinationChild >= sourceRow && destinationChild <= sourceRow + count)
        return true;
    QList<int> moved;
    for (int row = sourceRow; row < sourceRow + count; ++row)
        moved.append(row);
    beginMoveRows({}, sourceRow, sourceRow + count - 1, {}, destinationChild);
    TargetsPaneModel::moveTargets(rows, moved, destinationChild);
    endMoveRows();
    if (onMove)
        onMove(moved, destinationChild);
    return true;
}
