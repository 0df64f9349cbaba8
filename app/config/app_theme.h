/*
 * Holds a theme as one copyable value: public data members, each published under a Q_PROPERTY with
 * MEMBER, and two static factories that return it by value. Colours start out invalid and have to
 * be set by whoever builds the theme, while the metrics carry their values as initialisers. A new
 * role needs both a member and a property line: without the property, neither QML nor a walk over
 * the meta-object sees it. The properties have no notify signal, so a change reaches bindings only
 * through the object that hands the theme out.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

// One complete look of the application: the colour roles, the component
// colours and the text styles. Two exist, light and dark; both are built on
// each request, so nothing can change a theme in place. QML reads the one the
// theme mode selects through the `Theme` singleton. The roles are properties
// (written only by Theme's own copy, during a fade) so that Theme can go
// through them all.
struct AppTheme {
    // A gadget has a meta-object but no QObject base, so the theme can be copied and assigned like
    // a plain value. The macro leaves the access level at private, hence the public label ahead of
    // the members.
    Q_GADGET
    Q_PROPERTY(bool dark MEMBER dark)

    // Colour roles. "Muted" text everywhere is onSurfaceVariant.
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
    Q_PROPERTY(QColor secondary MEMBER secondary)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary)
    Q_PROPERTY(QColor error MEMBER error)
    Q_PROPERTY(QColor onError MEMBER onError)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor onSurface MEMBER onSurface)
    Q_PROPERTY(QColor surfaceContainer MEMBER surfaceContainer)
    Q_PROPERTY(QColor surfaceContainerHigh MEMBER surfaceContainerHigh)
    Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant)
    Q_PROPERTY(QColor muted MEMBER onSurfaceVariant)
    Q_PROPERTY(QColor outline MEMBER outline)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor onBackground MEMBER onBackground)
    Q_PROPERTY(QColor pageBackground MEMBER pageBackground)
    Q_PROPERTY(QColor divider MEMBER divider)
    // Fixed colours that several views name outright.
    Q_PROPERTY(QColor red MEMBER red)
    Q_PROPERTY(QColor scrim MEMBER scrim)

    // Components.
    Q_PROPERTY(QColor appBarBackground MEMBER appBarBackground)
    Q_PROPERTY(QColor appBarForeground MEMBER appBarForeground)
    Q_PROPERTY(qreal appBarHeight MEMBER appBarHeight)
    Q_PROPERTY(QColor navBarBackground MEMBER navBarBackground)
    Q_PROPERTY(QColor navBarSelected MEMBER navBarSelected)
    Q_PROPERTY(QColor navBarUnselected MEMBER navBarUnselected)
    Q_PROPERTY(QColor cardBackground MEMBER cardBackground)
    Q_PROPERTY(QColor cardBorder MEMBER cardBorder)
    Q_PROPERTY(qreal cardRadius MEMBER cardRadius)
    Q_PROPERTY(QColor buttonBackground MEMBER buttonBackground)
    Q_PROPERTY(QColor buttonForeground MEMBER buttonForeground)
    Q_PROPERTY(qreal buttonRadius MEMBER buttonRadius)
    Q_PROPERTY(qreal buttonPaddingH MEMBER buttonPaddingH)
    Q_PROPERTY(qreal buttonPaddingV MEMBER buttonPaddingV)
    Q_PROPERTY(QColor fieldFill MEMBER fieldFill)
    Q_PROPERTY(QColor fieldBorder MEMBER fieldBorder)
    Q_PROPERTY(QColor fieldFocusedBorder MEMBER fieldFocusedBorder)
    Q_PROPERTY(qreal fieldRadius MEMBER fieldRadius)
    Q_PROPERTY(QColor switchThumbOn MEMBER switchThumbOn)
    Q_PROPERTY(QColor switchThumbOff MEMBER switchThumbOff)
    Q_PROPERTY(QColor switchTrackOn MEMBER switchTrackOn)
    Q_PROPERTY(QColor switchTrackOff MEMBER switchTrackOff)
    Q_PROPERTY(QColor expansionIconOpen MEMBER expansionIconOpen)
    Q_PROPERTY(QColor expansionIconClosed MEMBER expansionIconClosed)

    // Text styles: the base type scale, every one in the text family.
    Q_PROPERTY(QString fontFamily MEMBER fontFamily)
    Q_PROPERTY(QString iconFontFamily MEMBER iconFontFamily)
    Q_PROPERTY(QFont displayLarge MEMBER displayLarge)
    Q_PROPERTY(QFont displayMedium MEMBER displayMedium)
    Q_PROPERTY(QFont displaySmall MEMBER displaySmall)
    Q_PROPERTY(QFont headlineLarge MEMBER headlineLarge)
    Q_PROPERTY(QFont headlineMedium MEMBER headlineMedium)
    Q_PROPERTY(QFont headlineSmall MEMBER headlineSmall)
    Q_PROPERTY(QFont titleLarge MEMBER titleLarge)
    Q_PROPERTY(QFont titleMedium MEMBER titleMedium)
    Q_PROPERTY(QFont titleSmall MEMBER titleSmall)
    Q_PROPERTY(QFont bodyLarge MEMBER bodyLarge)
    Q_PROPERTY(QFont bodyMedium MEMBER bodyMedium)
    Q_PROPERTY(QFont bodySmall MEMBER bodySmall)
    Q_PROPERTY(QFont labelLarge MEMBER labelLarge)
    Q_PROPERTY(QFont labelMedium MEMBER labelMedium)
    Q_PROPERTY(QFont labelSmall MEMBER labelSmall)

public:
    // The caller owns the result: altering that copy changes nobody else's theme.
    static AppTheme lightTheme();
    static AppTheme darkTheme();

    // The property list mixes bool, QColor, qreal, QString and QFont, so code that goes through it
    // has to look at the type of each value. This flag has nothing between its two values to
    // blend.
    bool dark = false;

    // QColor() reports isValid() as false while its red, green and blue read 0, so a role left
    // unset raises no error and can pass for black.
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
    // Two properties, onSurfaceVariant and muted, share this member. A write through either name
    // changes both, and a loop over the properties meets it twice.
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
    // Stays at 56 unless the code that builds the theme assigns it; the same holds for the other
    // metrics below.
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

    // The text styles are separate values: assigning another family here does not alter a QFont
    // that was already built.
    QString fontFamily;
    QString iconFontFamily;
    // Until it is assigned, a QFont member is the application's default font, so a forgotten style
    // still draws, only with the wrong look.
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
    // Private together with the text builder, so other code gets a filled theme from the two
    // factories alone; a default-constructed AppTheme has no valid colours.
    static AppTheme _base(bool dark);
    void _buildTextTheme();
};
