/*
 * Moves the shown theme towards a chosen one. setDark picks the target, _publish copies the roles
 * that are not colours and starts the animation, and _step writes the mixed colours. The roles are
 * walked through the meta-object of AppTheme, so a new property there is copied without a change
 * here.
 */
#include "widgets/theme.h"

#include <QMetaProperty>

namespace {

// Linear in each channel, alpha included: 0.2 to 0.6 at progress 0.5 gives 0.4.
QColor mix(const QColor &from, const QColor &to, qreal progress)
{
    const auto channel = [progress](float a, float b) { return a + (b - a) * float(progress); };
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()), channel(a.alphaF(), b.alphaF()));
}

// Every role of AppTheme but `dark`, which Theme keeps itself.
template<typename Visit>
void forEachRole(Visit visit)
{
    const QMetaObject &meta = AppTheme::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        if (qstrcmp(property.name(), "dark") != 0)
            visit(property);
    }
}

bool isColour(const QMetaProperty &property)
{
    return property.metaType().id() == QMetaType::QColor;
}

} // namespace

Theme::Theme(QObject *parent)
    : QObject(parent)
    , _shown(AppTheme::darkTheme())
    , _from(_shown)
    , _to(_shown)
{
    _transition.setStartValue(0.0);
    _transition.setEndValue(1.0);
    _transition.setDuration(transitionMs);
    _transition.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&_transition, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &progress) { _step(progress.toReal()); });
    // Makes sure the fade ends on the target. An animation that is stopped does not emit finished,
    // so an interrupted fade does not jump to its end.
    connect(&_transition, &QVariantAnimation::finished, this, [this] { _step(1.0); });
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

void Theme::_publish(const AppTheme &theme)
{
    // The colours fade from where they are now, also halfway through a fade;
    // the other roles change at once, and only a change notifies.
    _from = _shown;
    // If a channel has come from 0 to 0.5 when the mode turns back, the new fade runs from 0.5 to
    // 0.
    _to = theme;
    bool stylesDiffer = false;
    bool coloursDiffer = false;
    forEachRole([&](const QMetaProperty &property) {
        const QVariant next = property.readOnGadget(&theme);
        if (property.readOnGadget(&_shown) == next)
            return;
        if (isColour(property)) {
            coloursDiffer = true;
            return;
        }
        property.writeOnGadget(&_shown, next);
        stylesDiffer = true;
    });
    if (stylesDiffer)
        Q_EMIT stylesChanged();
    // start() does nothing on a running animation, so it must stop first to begin again at 0.
    _transition.stop();
    if (coloursDiffer)
        _transition.start();
}

void Theme::_step(qreal progress)
{
    bool changed = false;
    forEachRole([&](const QMetaProperty &property) {
        if (!isColour(property))
            return;
        const QColor to = property.readOnGadget(&_to).value<QColor>();
        // The end takes the target itself, since float rounding in mix could miss it slightly.
        const QColor colour =
            progress >= 1.0 ? to : mix(property.readOnGadget(&_from).value<QColor>(), to, progress);
        if (property.readOnGadget(&_shown).value<QColor>() != colour) {
            property.writeOnGadget(&_shown, colour);
            changed = true;
        }
    });
    if (changed)
        Q_EMIT coloursChanged();
}
