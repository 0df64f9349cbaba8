#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QMetaType>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A list for a view whose rows come from a state that is replaced as a whole:
// each row is a value of one gadget type, the model's one role "modelData"
// (a delegate declares `required property <value type> modelData` and reads
// its typed properties, which the QML linter checks), and update() turns a
// whole new list into row removals, inserts and data changes (rows matched by
// the key property and by position), never a reset. A view keeps its scroll
// position, and a new list whose rows show the same property values touches
// no row.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Rows of the gadget Row; the property named by key tells rows apart.
    template<typename Row>
    static RowListModel *of(const char *key, QObject *parent = nullptr)
    {
        return new RowListModel(QMetaType::fromType<Row>(), Row::staticMetaObject, key, parent);
    }

    ~RowListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_rows.size()); }

    template<typename Row>
    void update(const QList<Row> &rows)
    {
        Q_ASSERT(QMetaType::fromType<Row>() == _rowType);
        QList<QVariant> values;
        values.reserve(rows.size());
        for (const Row &row : rows)
            values << QVariant::fromValue(row);
        _update(values);
    }

    // The row at index; a default row outside the list.
    template<typename Row>
    Row row(int index) const
    {
        Q_ASSERT(QMetaType::fromType<Row>() == _rowType);
        return index >= 0 && index < _rows.size() ? _rows.at(index).value<Row>() : Row();
    }

    template<typename Row>
    QList<Row> rowsOf() const
    {
        QList<Row> all;
        for (int index = 0; index < count(); ++index)
            all << row<Row>(index);
        return all;
    }

Q_SIGNALS:
    void countChanged();

private:
    RowListModel(QMetaType rowType, const QMetaObject &rowObject, const char *key, QObject *parent);

    // The row's property at column (counted from the gadget's first).
    QVariant _value(const QVariant &row, int column) const;
    bool _sameValues(const QVariant &a, const QVariant &b) const;
    void _update(const QList<QVariant> &rows);

    QMetaType _rowType;
    const QMetaObject *_rowObject;
    int _keyColumn;
    QList<QVariant> _rows;
};
