#pragma once

#include "config/app_theme.h"

#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>

// The theme that QML views read: every role of the selected AppTheme as a
// flat property (Theme.primary, Theme.muted, Theme.bodyMedium, ...). The root
// view binds `dark` to the application's theme mode; views only read.
class Theme : public QQmlPropertyMap {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

public:
    explicit Theme(QObject *parent = nullptr);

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

    bool _dark = true;
};
