#include "widgets/theme.h"

#include <QMetaProperty>

Theme::Theme(QObject *parent)
    : QQmlPropertyMap(this, parent)
{
    _publish(AppTheme::darkTheme());
}

void Theme::setDark(bool dark)
{
    if (_dark == dark)
        return;
    _dark = dark;
    _publish(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
    Q_EMIT darkChanged();
}

QFont Theme::withWeight(const QFont &style, int weight) const
{
    QFont font = style;
    font.setWeight(QFont::Weight(weight));
    return font;
}

QVariant Theme::updateValue(const QString &key, const QVariant &)
{
    return value(key);
}

void Theme::_publish(const AppTheme &theme)
{
    const QMetaObject &meta = AppTheme::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const QString name = QString::fromLatin1(property.name());
        if (name == u"dark")
            continue;
        const QVariant next = property.readOnGadget(&theme);
        // Only changed roles notify, so a switch repaints what differs.
        if (value(name) != next)
            insert(name, next);
    }
}
