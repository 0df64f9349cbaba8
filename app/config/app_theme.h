#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

// One complete look of the application: the colour roles, the component
// colours and the text styles. Two exist, light and dark; both are built on
// each request, so nothing can change a theme in place. QML reads the one the
// theme mode selects through the `Theme` singleton.
struct AppTheme {
    Q_GADGET
    Q_PROPERTY(bool dark MEMBER dark CONSTANT)

    // Colour roles. "Muted" text everywhere is onSurfaceVariant.
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceContainer MEMBER surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh MEMBER surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor muted MEMBER onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor outline MEMBER outline CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor onBackground MEMBER onBackground CONSTANT)
    Q_PROPERTY(QColor pageBackground MEMBER pageBackground CONSTANT)
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    // Fixed colours that several views name outright.
    Q_PROPERTY(QColor red MEMBER red CONSTANT)
    Q_PROPERTY(QColor scrim MEMBER scrim CONSTANT)

    // Components.
    Q_PROPERTY(QColor appBarBackground MEMBER appBarBackground CONSTANT)
    Q_PROPERTY(QColor appBarForeground MEMBER appBarForeground CONSTANT)
    Q_PROPERTY(qreal appBarHeight MEMBER appBarHeight CONSTANT)
    Q_PROPERTY(QColor navBarBackground MEMBER navBarBackground CONSTANT)
    Q_PROPERTY(QColor navBarSelected MEMBER navBarSelected CONSTANT)
    Q_PROPERTY(QColor navBarUnselected MEMBER navBarUnselected CONSTANT)
    Q_PROPERTY(QColor cardBackground MEMBER cardBackground CONSTANT)
    Q_PROPERTY(QColor cardBorder MEMBER cardBorder CONSTANT)
    Q_PROPERTY(qreal cardRadius MEMBER cardRadius CONSTANT)
    Q_PROPERTY(QColor buttonBackground MEMBER buttonBackground CONSTANT)
    Q_PROPERTY(QColor buttonForeground MEMBER buttonForeground CONSTANT)
    Q_PROPERTY(qreal buttonRadius MEMBER buttonRadius CONSTANT)
    Q_PROPERTY(qreal buttonPaddingH MEMBER buttonPaddingH CONSTANT)
    Q_PROPERTY(qreal buttonPaddingV MEMBER buttonPaddingV CONSTANT)
    Q_PROPERTY(QColor fieldFill MEMBER fieldFill CONSTANT)
    Q_PROPERTY(QColor fieldBorder MEMBER fieldBorder CONSTANT)
    Q_PROPERTY(QColor fieldFocusedBorder MEMBER fieldFocusedBorder CONSTANT)
    Q_PROPERTY(qreal fieldRadius MEMBER fieldRadius CONSTANT)
    Q_PROPERTY(QColor switchThumbOn MEMBER switchThumbOn CONSTANT)
    Q_PROPERTY(QColor switchThumbOff MEMBER switchThumbOff CONSTANT)
    Q_PROPERTY(QColor switchTrackOn MEMBER switchTrackOn CONSTANT)
    Q_PROPERTY(QColor switchTrackOff MEMBER switchTrackOff CONSTANT)
    Q_PROPERTY(QColor expansionIconOpen MEMBER expansionIconOpen CONSTANT)
    Q_PROPERTY(QColor expansionIconClosed MEMBER expansionIconClosed CONSTANT)

    // Text styles: the base type scale, every one in the text family.
    Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily MEMBER iconFontFamily CONSTANT)
    Q_PROPERTY(QFont displayLarge MEMBER displayLarge CONSTANT)
    Q_PROPERTY(QFont displayMedium MEMBER displayMedium CONSTANT)
    Q_PROPERTY(QFont displaySmall MEMBER displaySmall CONSTANT)
    Q_PROPERTY(QFont headlineLarge MEMBER headlineLarge CONSTANT)
    Q_PROPERTY(QFont headlineMedium MEMBER headlineMedium CONSTANT)
    Q_PROPERTY(QFont headlineSmall MEMBER headlineSmall CONSTANT)
    Q_PROPERTY(QFont titleLarge MEMBER titleLarge CONSTANT)
    Q_PROPERTY(QFont titleMedium MEMBER titleMedium CONSTANT)
    Q_PROPERTY(QFont titleSmall MEMBER titleSmall CONSTANT)
    Q_PROPERTY(QFont bodyLarge MEMBER bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium MEMBER bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall MEMBER bodySmall CONSTANT)
    Q_PROPERTY(QFont labelLarge MEMBER labelLarge CONSTANT)
    Q_PROPERTY(QFont labelMedium MEMBER labelMedium CONSTANT)
    Q_PROPERTY(QFont labelSmall MEMBER labelSmall CONSTANT)

public:
    static AppTheme lightTheme();
    static AppTheme darkTheme();

    bool dark = false;

    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor onSurfaceVariant;
    QColor outline;
    QColor background;
    QColor onBackground;
    QColor pageBackground;
    QColor divider;
    QColor red;
    QColor scrim;

    QColor appBarBackground;
    QColor appBarForeground;
    qreal appBarHeight = 56;
    QColor navBarBackground;
    QColor navBarSelected;
    QColor navBarUnselected;
    QColor cardBackground;
    QColor cardBorder;
    qreal cardRadius = 16;
    QColor buttonBackground;
    QColor buttonForeground;
    qreal buttonRadius = 12;
    qreal buttonPaddingH = 24;
    qreal buttonPaddingV = 14;
    QColor fieldFill;
    QColor fieldBorder;
    QColor fieldFocusedBorder;
    qreal fieldRadius = 12;
    QColor switchThumbOn;
    QColor switchThumbOff;
    QColor switchTrackOn;
    QColor switchTrackOff;
    QColor expansionIconOpen;
    QColor expansionIconClosed;

    QString fontFamily;
    QString iconFontFamily;
    QFont displayLarge;
    QFont displayMedium;
    QFont displaySmall;
    QFont headlineLarge;
    QFont headlineMedium;
    QFont headlineSmall;
    QFont titleLarge;
    QFont titleMedium;
    QFont titleSmall;
    QFont bodyLarge;
    QFont bodyMedium;
    QFont bodySmall;
    QFont labelLarge;
    QFont labelMedium;
    QFont labelSmall;

private:
    static AppTheme _base(bool dark);
    void _buildTextTheme();
};
