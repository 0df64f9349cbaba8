#include "widgets/row_list_model.h"

#include "utils/list_splice.h"

RowListModel::RowListModel(QStringList roles, QString keyRole, QObject *parent)
    : QAbstractListModel(parent)
    , _roles(std::move(roles))
    , _keyRole(std::move(keyRole))
{
}

RowListModel::~RowListModel() = default;

int RowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int column = role - Qt::UserRole - 1;
    if (column < 0 || column >= _roles.size())
        return {};
    return _rows.at(index.row()).value(_roles.at(column));
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < _roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, _roles.at(i).toUtf8());
    return names;
}

QVariantMap RowListModel::get(int row) const
{
    return row >= 0 && row < _rows.size() ? _rows.at(row) : QVariantMap();
}

void RowListModel::update(const QList<QVariantMap> &rows)
{
    if (rows == _rows)
        return;
    const int oldCount = count();
    const ListSplice splice = spliceOf(_rows, rows, [this](const QVariantMap &a, const QVariantMap &b) {
        return a.value(_keyRole) == b.value(_keyRole);
    });

    QList<int> changed;
    for (int row = 0; row < rows.size(); ++row) {
        const int oldRow = splice.oldRowOf(row);
        if (oldRow >= 0 && _rows.at(oldRow) != rows.at(row))
            changed.append(row);
    }
    if (splice.removed > 0) {
        beginRemoveRows(QModelIndex(), splice.prefix, splice.prefix + splice.removed - 1);
        _rows.remove(splice.prefix, splice.removed);
        endRemoveRows();
    }
    if (splice.inserted > 0) {
        beginInsertRows(QModelIndex(), splice.prefix, splice.prefix + splice.inserted - 1);
        _rows = _rows.first(splice.prefix) + rows.mid(splice.prefix, splice.inserted) + _rows.sliced(splice.prefix);
        endInsertRows();
    }
    _rows = rows;
    for (int row : changed)
        Q_EMIT dataChanged(index(row), index(row));
    if (count() != oldCount)
        Q_EMIT countChanged();
}
