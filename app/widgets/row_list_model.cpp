/*
 * Holds each row as a QVariant around one gadget type and reads its properties through the
 * meta-object, so one class serves every row type. An update is first compared by value; if it
 * differs, the splice gives at most one block to remove and one to insert, and the kept rows whose
 * values differ are announced last.
 */
#include "widgets/row_list_model.h"

#include "utils/list_splice.h"

#include <QMetaProperty>

namespace {
constexpr int modelDataRole = Qt::UserRole + 1;
} // namespace

// An unknown key gives index -1 and an inherited one an index below the offset, so both make the
// column negative.
RowListModel::RowListModel(QMetaType rowType, const QMetaObject &rowObject, const char *key, QObject *parent)
    : QAbstractListModel(parent)
    , _rowType(rowType)
    , _rowObject(&rowObject)
    , _keyColumn(rowObject.indexOfProperty(key) - rowObject.propertyOffset())
{
    Q_ASSERT_X(_keyColumn >= 0, "RowListModel", "the key is not a property of the row");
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
    return role == modelDataRole ? _rows.at(index.row()) : QVariant();
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    return {{modelDataRole, QByteArrayLiteral("modelData")}};
}

QVariant RowListModel::_value(const QVariant &row, int column) const
{
    // Reads raw memory as the gadget, so the variant must hold exactly the row type.
    return _rowObject->property(_rowObject->propertyOffset() + column).readOnGadget(row.constData());
}

bool RowListModel::_sameValues(const QVariant &a, const QVariant &b) const
{
    const int columns = _rowObject->propertyCount() - _rowObject->propertyOffset();
    for (int column = 0; column < columns; ++column) {
        if (_value(a, column) != _value(b, column))
            return false;
    }
    return true;
}

void RowListModel::_update(const QList<QVariant> &rows)
{
    const auto sameRows = [&] {
        if (rows.size() != _rows.size())
            return false;
        for (int row = 0; row < rows.size(); ++row) {
            if (!_sameValues(_rows.at(row), rows.at(row)))
                return false;
        }
        return true;
    };
    if (sameRows()) {
        _rows = rows;
        return;
    }
    const int oldCount = count();
    const ListSplice splice = spliceOf(_rows, rows, [this](const QVariant &a, const QVariant &b) {
        return _value(a, _keyColumn) == _value(b, _keyColumn);
    });

    // Must run before the removal, because oldRowOf gives positions in the old list.
    QList<int> changed;
    for (int row = 0; row < rows.size(); ++row) {
        const int oldRow = splice.oldRowOf(row);
        if (oldRow >= 0 && !_sameValues(_rows.at(oldRow), rows.at(row)))
            changed.append(row);
    }
    if (splice.removed > 0) {
        // The last row is inclusive: prefix 2 with 3 removed means rows 2 to 4.
        beginRemoveRows(QModelIndex(), splice.prefix, splice.prefix + splice.removed - 1);
        _rows.remove(splice.prefix, splice.removed);
        endRemoveRows();
    }
    if (splice.inserted > 0) {
        beginInsertRows(QModelIndex(), splice.prefix, splice.prefix + splice.inserted - 1);
        _rows = _rows.first(splice.prefix) + rows.mid(splice.prefix, splice.inserted) + _rows.sliced(splice.prefix);
        endInsertRows();
    }
    // Brings the new values into the kept rows before dataChanged makes the views read them.
    _rows = rows;
    for (int row : changed)
        Q_EMIT dataChanged(index(row), index(row));
    if (count() != oldCount)
        Q_EMIT countChanged();
}
