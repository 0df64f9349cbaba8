/*
 * Keeps three copies of an AppTheme: the one shown, and the start and the target of a fade. The
 * getters read only the shown copy, so a view never gets a target colour early. A new mode goes
 * through _publish, which updates the roles that are not colours and starts the animation; its
 * steps come back through _step into the shown copy. Two signals serve all the roles, so one
 * emission makes QML evaluate again every binding on that group, whichever role changed.
 */
#pragma once

#include "config/app_theme.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

// The theme that QML views read: every role of the selected AppTheme as a
// typed, read-only property (Theme.primary, Theme.muted, Theme.bodyMedium,
// ...), so the QML tools know each one. The root view binds `dark` to the
// application's theme mode; views only read.
//
// A change of the mode fades every colour role from its old to its new
// value over 200 ms (so every view drawn in theme colours follows without
// animations of its own); the other roles and `dark` change at once.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged FINAL)

    // The roles of AppTheme, one for one: the colours tell of each step of a
    // fade, the rest of a change of the theme.
    Q_PROPERTY(QColor primary READ primary NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor error READ error NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor onError READ onError NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor surface READ surface NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor muted READ muted NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor outline READ outline NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor background READ background NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor onBackground READ onBackground NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor divider READ divider NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor red READ red NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor appBarBackground READ appBarBackground NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor appBarForeground READ appBarForeground NOTIFY coloursChanged FINAL)
    Q_PROPERTY(qreal appBarHeight READ appBarHeight NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QColor navBarBackground READ navBarBackground NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor navBarSelected READ navBarSelected NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor navBarUnselected READ navBarUnselected NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor cardBackground READ cardBackground NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor cardBorder READ cardBorder NOTIFY coloursChanged FINAL)
    Q_PROPERTY(qreal cardRadius READ cardRadius NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QColor buttonBackground READ buttonBackground NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor buttonForeground READ buttonForeground NOTIFY coloursChanged FINAL)
    Q_PROPERTY(qreal buttonRadius READ buttonRadius NOTIFY stylesChanged FINAL)
    Q_PROPERTY(qreal buttonPaddingH READ buttonPaddingH NOTIFY stylesChanged FINAL)
    Q_PROPERTY(qreal buttonPaddingV READ buttonPaddingV NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QColor fieldFill READ fieldFill NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor fieldBorder READ fieldBorder NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor fieldFocusedBorder READ fieldFocusedBorder NOTIFY coloursChanged FINAL)
    Q_PROPERTY(qreal fieldRadius READ fieldRadius NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QColor switchThumbOn READ switchThumbOn NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor switchThumbOff READ switchThumbOff NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor switchTrackOn READ switchTrackOn NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor switchTrackOff READ switchTrackOff NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor expansionIconOpen READ expansionIconOpen NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor expansionIconClosed READ expansionIconClosed NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont displayLarge READ displayLarge NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont displayMedium READ displayMedium NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont displaySmall READ displaySmall NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont headlineLarge READ headlineLarge NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont titleLarge READ titleLarge NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont titleMedium READ titleMedium NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont titleSmall READ titleSmall NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont bodySmall READ bodySmall NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont labelLarge READ labelLarge NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont labelMedium READ labelMedium NOTIFY stylesChanged FINAL)
    Q_PROPERTY(QFont labelSmall READ labelSmall NOTIFY stylesChanged FINAL)

public:
    // Loads the dark theme into all three copies, so setting dark to true at the start changes
    // nothing, while a first false already fades.
    explicit Theme(QObject *parent = nullptr);

    // In milliseconds. A fade that is turned back halfway also takes the full time, however little
    // the colours still have to go.
    static constexpr int transitionMs = 200;

    // The chosen mode, not the state of the fade: it turns at once, while the colours are still on
    // their way.
    bool dark() const { return _dark; }
    // Setting the current mode again does nothing. Otherwise darkChanged comes last, so its
    // handlers already find the new fonts and sizes, but colours that have only begun to fade.
    void setDark(bool dark);

    // A text style at another weight; QML cannot set `font` and `font.bold`
    // together: font: Theme.withWeight(Theme.titleMedium, Font.Bold).
    Q_INVOKABLE QFont withWeight(const QFont &style, int weight) const;

    // The getters return the shown value as it is. A new role needs a property and a getter here
    // besides the one in AppTheme, and the signal must fit its type: a colour tied to
    // stylesChanged would not follow the steps of a fade.
    QColor primary() const { return _shown.primary; }
    QColor onPrimary() const { return _shown.onPrimary; }
    QColor secondary() const { return _shown.secondary; }
    QColor onSecondary() const { return _shown.onSecondary; }
    QColor error() const { return _shown.error; }
    QColor onError() const { return _shown.onError; }
    QColor surface() const { return _shown.surface; }
    QColor onSurface() const { return _shown.onSurface; }
    QColor surfaceContainer() const { return _shown.surfaceContainer; }
    QColor surfaceContainerHigh() const { return _shown.surfaceContainerHigh; }
    QColor onSurfaceVariant() const { return _shown.onSurfaceVariant; }
    // Reads onSurfaceVariant, so the two are equal in both themes and at each step of a fade.
    QColor muted() const { return _shown.onSurfaceVariant; }
    QColor outline() const { return _shown.outline; }
    QColor background() const { return _shown.background; }
    QColor onBackground() const { return _shown.onBackground; }
    QColor pageBackground() const { return _shown.pageBackground; }
    QColor divider() const { return _shown.divider; }
    QColor red() const { return _shown.red; }
    // Opacity fades like the other channels: an alpha of 0.4 going to 0.6 is 0.5 at half progress.
    QColor scrim() const { return _shown.scrim; }
    QColor appBarBackground() const { return _shown.appBarBackground; }
    QColor appBarForeground() const { return _shown.appBarForeground; }
    // A number, so it is not faded: where the two themes differ, the layout jumps once, before the
    // colours start to move.
    qreal appBarHeight() const { return _shown.appBarHeight; }
    QColor navBarBackground() const { return _shown.navBarBackground; }
    QColor navBarSelected() const { return _shown.navBarSelected; }
    QColor navBarUnselected() const { return _shown.navBarUnselected; }
    QColor cardBackground() const { return _shown.cardBackground; }
    QColor cardBorder() const { return _shown.cardBorder; }
    qreal cardRadius() const { return _shown.cardRadius; }
    QColor buttonBackground() const { return _shown.buttonBackground; }
    QColor buttonForeground() const { return _shown.buttonForeground; }
    qreal buttonRadius() const { return _shown.buttonRadius; }
    qreal buttonPaddingH() const { return _shown.buttonPaddingH; }
    qreal buttonPaddingV() const { return _shown.buttonPaddingV; }
    QColor fieldFill() const { return _shown.fieldFill; }
    QColor fieldBorder() const { return _shown.fieldBorder; }
    QColor fieldFocusedBorder() const { return _shown.fieldFocusedBorder; }
    qreal fieldRadius() const { return _shown.fieldRadius; }
    // The colours of both states are kept and faded side by side; choosing one by the state of the
    // switch is left to the view.
    QColor switchThumbOn() const { return _shown.switchThumbOn; }
    QColor switchThumbOff() const { return _shown.switchThumbOff; }
    QColor switchTrackOn() const { return _shown.switchTrackOn; }
    QColor switchTrackOff() const { return _shown.switchTrackOff; }
    QColor expansionIconOpen() const { return _shown.expansionIconOpen; }
    QColor expansionIconClosed() const { return _shown.expansionIconClosed; }
    // The text styles below are returned as stored: nothing in this class applies the family to
    // them, so the theme must bring fonts that already fit it.
    QString fontFamily() const { return _shown.fontFamily; }
    QString iconFontFamily() const { return _shown.iconFontFamily; }
    QFont displayLarge() const { return _shown.displayLarge; }
    QFont displayMedium() const { return _shown.displayMedium; }
    QFont displaySmall() const { return _shown.displaySmall; }
    QFont headlineLarge() const { return _shown.headlineLarge; }
    QFont headlineMedium() const { return _shown.headlineMedium; }
    QFont headlineSmall() const { return _shown.headlineSmall; }
    QFont titleLarge() const { return _shown.titleLarge; }
    // withWeight has no signal of its own. A binding such as Theme.withWeight(Theme.titleMedium,
    // Font.Bold) still follows a new theme, because it reads this property for its argument.
    QFont titleMedium() const { return _shown.titleMedium; }
    QFont titleSmall() const { return _shown.titleSmall; }
    QFont bodyLarge() const { return _shown.bodyLarge; }
    QFont bodyMedium() const { return _shown.bodyMedium; }
    QFont bodySmall() const { return _shown.bodySmall; }
    QFont labelLarge() const { return _shown.labelLarge; }
    QFont labelMedium() const { return _shown.labelMedium; }
    QFont labelSmall() const { return _shown.labelSmall; }

Q_SIGNALS:
    // Sent once per change of the mode, after _publish has returned.
    void darkChanged();
    // Sent at most once per step, after all colours of that step are written, so a handler never
    // sees a mixture of two steps. A step that alters no colour sends nothing.
    void coloursChanged();
    // Sent at most once per change of the mode, and not at all if the themes differ only in
    // colours.
    void stylesChanged();

private:
    // Compares with the shown copy, not with the last target, so during a fade it sees the colours
    // as they stand. The argument is copied and need not outlive the call.
    void _publish(const AppTheme &theme);
    // Takes the eased progress, not the elapsed share: after 50 of 200 ms the InOutQuad curve
    // gives 0.125, so a channel going from 0 to 0.8 stands at 0.1. Each step starts from _from, so
    // rounding does not add up.
    void _step(qreal progress);

    // Must agree with the theme the constructor loads. With false here, a first setDark(false)
    // would return early and leave the dark colours on show.
    bool _dark = true;
    // What the views see now: during a fade its colours lie between those of
    // _from and _to.
    AppTheme _shown;
    // Taken from _shown when a new theme is published and left alone until the next one, so the
    // start of a fade stays fixed.
    AppTheme _from;
    // Holds the whole theme, though _step reads only its colours; the other roles are already in
    // _shown by then.
    AppTheme _to;
    // Declared last and so destroyed first, before the copies its steps read and write.
    QVariantAnimation _transition;
};
