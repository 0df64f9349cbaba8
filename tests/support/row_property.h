#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QMetaProperty>
#include <QString>
#include <QVariant>

// One property of a RowListModel's row (its "modelData" gadget), read by
// name as a view reads it. A name the row lacks reads as that text, so no
// comparison passes by it.
inline QVariant rowProperty(const QAbstractItemModel &model, int row, const QByteArray &property)
{
    const QVariant value = model.data(model.index(row, 0), model.roleNames().key("modelData", -1));
    const QMetaObject *type = value.metaType().metaObject();
    const QMetaProperty field = type ? type->property(type->indexOfProperty(property)) : QMetaProperty();
    if (!field.isValid())
        return QStringLiteral("<no property %1>").arg(QString::fromLatin1(property));
    return field.readOnGadget(value.constData());
}
