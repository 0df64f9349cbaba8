#include "widgets/theme.h"

#include <QMetaProperty>

namespace {

QColor mix(const QColor &from, const QColor &to, qreal progress)
{
    const auto channel = [progress](float a, float b) { return a + (b - a) * float(progress); };
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()), channel(a.alphaF(), b.alphaF()));
}

} // namespace

Theme::Theme(QObject *parent)
    : QQmlPropertyMap(this, parent)
{
    _transition.setStartValue(0.0);
    _transition.setEndValue(1.0);
    _transition.setDuration(transitionMs);
    _transition.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&_transition, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &progress) { _step(progress.toReal()); });
    connect(&_transition, &QVariantAnimation::finished, this, [this] { _step(1.0); });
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
        const QVariant shown = value(name);
        if (next.typeId() == QMetaType::QColor && shown.isValid()) {
            // From where the colour is now, also halfway through a fade.
            if (shown != next) {
                _from.insert(name, shown.value<QColor>());
                _to.insert(name, next.value<QColor>());
            } else {
                _from.remove(name);
                _to.remove(name);
            }
            continue;
        }
        // Only changed roles notify, so a switch repaints what differs.
        if (shown != next)
            insert(name, next);
    }
    if (_to.isEmpty())
        return;
    _transition.stop();
    _transition.start();
}

void Theme::_step(qreal progress)
{
    for (auto it = _to.cbegin(); it != _to.cend(); ++it) {
        const QColor colour = progress >= 1.0 ? it.value() : mix(_from.value(it.key()), it.value(), progress);
        if (value(it.key()).value<QColor>() != colour)
            insert(it.key(), colour);
    }
    if (progress >= 1.0) {
        _from.clear();
        _to.clear();
    }
}
