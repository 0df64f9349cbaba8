#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A list for a view whose rows come from a state that is replaced as a whole:
// each row is a map with the model's role names, and update() turns a whole
// new list into row removals, inserts and data changes (rows matched by the
// key role and by position), never a reset. A view keeps its scroll position,
// and a new list equal to the old touches no row.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    RowListModel(QStringList roles, QString keyRole, QObject *parent = nullptr);
    ~RowListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_rows.size()); }
    const QList<QVariantMap> &rows() const { return _rows; }
    // The row's map, empty outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;

    void update(const QList<QVariantMap> &rows);

Q_SIGNALS:
    void countChanged();

private:
    QStringList _roles;
    QString _keyRole;
    QList<QVariantMap> _rows;
};
