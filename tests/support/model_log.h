/*
 * Subscribes to a model's change signals on construction and appends one line per signal to a
 * public list that a test can compare or clear.
 */
#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QStringList>

// The structural and data signals of a list model, in order, as text.
class ModelLog : public QObject {
public:
    explicit ModelLog(QAbstractItemModel &model)
    {
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { add("inserted", first, last); });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { add("removed", first, last); });
        // Moves, resets and layout changes are logged without row numbers.
        connect(&model, &QAbstractItemModel::rowsMoved, this, [this] { events << QStringLiteral("moved"); });
        // Columns and roles are left out, so changes differing only in these read the same.
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to) { add("changed", from.row(), to.row()); });
        connect(&model, &QAbstractItemModel::modelReset, this, [this] { events << QStringLiteral("reset"); });
        connect(&model, &QAbstractItemModel::layoutChanged, this, [this] { events << QStringLiteral("layout"); });
    }

    QStringList events;

private:
    void add(const char *what, int first, int last)
    {
        // Both ends are inclusive: two rows inserted at 3 give "inserted 3-4", one changed row
        // "changed 2-2".
        events << QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last);
    }
};

