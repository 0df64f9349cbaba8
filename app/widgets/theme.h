#pragma once

#include "config/app_theme.h"

#include <QColor>
#include <QHash>
#include <QQmlPropertyMap>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

// The theme that QML views read: every role of the selected AppTheme as a
// flat property (Theme.primary, Theme.muted, Theme.bodyMedium, ...). The root
// view binds `dark` to the application's theme mode; views only read.
//
// A change of the mode fades every colour role from its old to its new
// value over 200 ms (so every view drawn in theme colours follows without
// animations of its own); the other roles and `dark` change at once.
class Theme : public QQmlPropertyMap {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

public:
    explicit Theme(QObject *parent = nullptr);

    static constexpr int transitionMs = 200;

    bool dark() const { return _dark; }
    void setDark(bool dark);

    // A text style at another weight; QML cannot set `font` and `font.bold`
    // together: font: Theme.withWeight(Theme.titleMedium, Font.Bold).
    Q_INVOKABLE QFont withWeight(const QFont &style, int weight) const;

Q_SIGNALS:
    void darkChanged();

protected:
    // Views must not repaint the theme by assigning to its roles.
    QVariant updateValue(const QString &key, const QVariant &input) override;

private:
    void _publish(const AppTheme &theme);
    void _step(qreal progress);

    bool _dark = true;
    // The colour roles on their way: where each started and where it ends.
    QHash<QString, QColor> _from;
    QHash<QString, QColor> _to;
    QVariantAnimation _transition;
};
