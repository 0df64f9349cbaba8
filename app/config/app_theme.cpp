/*
 * Builds the light and dark themes as plain values. Both start from _base, which sets the font
 * families, the accent colours and the text styles, and then fill in the remaining colours
 * themselves. A theme straight from _base is therefore incomplete, and a colour not set there has
 * to be set in both lightTheme and darkTheme.
 */
#include "config/app_theme.h"

namespace {

QColor argb(quint32 value)
{
    // The top byte is the alpha: 0x4D1E9D8C has alpha 0x4D, which is 77 of 255 or about 30%.
    // QColor's constructor from a QRgb ignores that byte, so fromRgba is needed.
    return QColor::fromRgba(value);
}

QFont textStyle(const QString &family, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont font(family);
    // Sizes are in pixels, not points, so they don't depend on the screen's font DPI.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

AppTheme AppTheme::_base(bool dark)
{
    AppTheme theme;
    theme.dark = dark;
    theme.fontFamily = QStringLiteral("Noto Sans CJK KR");
    theme.iconFontFamily = QStringLiteral("lucide");
    theme.red = argb(0xFFF44336);
    theme.scrim = argb(0x8A000000);
    theme.primary = argb(0xFF1E9D8C);
    theme.onPrimary = Qt::white;
    theme.secondary = argb(0xFF03DAC6);
    theme.onSecondary = Qt::black;
    // The accent is written out again here and in the fields below, so a new primary colour has to
    // be entered in each of them, including the translucent switch track.
    theme.buttonBackground = argb(0xFF1E9D8C);
    theme.buttonForeground = Qt::white;
    theme.navBarSelected = argb(0xFF1E9D8C);
    theme.fieldFocusedBorder = argb(0xFF1E9D8C);
    theme.switchThumbOn = argb(0xFF1E9D8C);
    theme.switchTrackOn = argb(0x4D1E9D8C);
    // Must follow the fontFamily assignment: the styles copy the family, and changing it later
    // would not reach them.
    theme._buildTextTheme();
    return theme;
}

AppTheme AppTheme::lightTheme()
{
    AppTheme theme = _base(false);
    theme.error = argb(0xFFB00020);
    theme.onError = Qt::white;
    theme.surface = Qt::white;
    theme.onSurface = Qt::black;
    theme.surfaceContainer = argb(0xFFFAFAFA);
    theme.onSurfaceVariant = argb(0xFF737373);
    theme.outline = argb(0xFFA3A3A3);
    theme.background = Qt::white;
    theme.onBackground = Qt::black;
    theme.pageBackground = Qt::white;
    theme.divider = argb(0xFFE5E5E5);

    theme.appBarBackground = Qt::white;
    theme.appBarForeground = Qt::black;
    theme.navBarBackground = Qt::white;
    theme.navBarUnselected = argb(0xFFA3A3A3);
    theme.cardBackground = Qt::white;
    theme.cardBorder = argb(0xFFE5E5E5);
    theme.fieldFill = argb(0xFFFAFAFA);
    theme.fieldBorder = argb(0xFFE5E5E5);
    theme.switchThumbOff = argb(0xFFA3A3A3);
    theme.switchTrackOff = argb(0xFFE5E5E5);
    theme.expansionIconOpen = argb(0xFF737373);
    theme.expansionIconClosed = argb(0xFFA3A3A3);
    // The scheme names no higher container: dialogs then sit on the surface.
    theme.surfaceContainerHigh = theme.surface;
    return theme;
}

AppTheme AppTheme::darkTheme()
{
    AppTheme theme = _base(true);
    theme.error = argb(0xFFCF6679);
    theme.onError = Qt::black;
    theme.surface = Qt::black;
    theme.onSurface = Qt::white;
    theme.surfaceContainer = argb(0xFF171717);
    // The two middle greys trade places between the themes: 0xFF737373 is the variant text and
    // 0xFFA3A3A3 the outline in the light one, and here it is the other way round. The open and
    // closed expansion icons swap in the same way.
    theme.onSurfaceVariant = argb(0xFFA3A3A3);
    theme.outline = argb(0xFF737373);
    // Unlike in the light theme, background and pageBackground differ here: a very dark grey
    // against pure black.
    theme.background = argb(0xFF121212);
    theme.onBackground = Qt::white;
    theme.pageBackground = Qt::black;
    theme.divider = argb(0xFF262626);

    theme.appBarBackground = Qt::black;
    theme.appBarForeground = Qt::white;
    theme.navBarBackground = argb(0xFF171717);
    theme.navBarUnselected = argb(0xFF737373);
    theme.cardBackground = argb(0xFF171717);
    theme.cardBorder = argb(0xFF262626);
    theme.fieldFill = argb(0xFF171717);
    theme.fieldBorder = argb(0xFF262626);
    theme.switchThumbOff = argb(0xFF737373);
    theme.switchTrackOff = argb(0xFF262626);
    theme.expansionIconOpen = argb(0xFFA3A3A3);
    theme.expansionIconClosed = argb(0xFF737373);
    // Copies the colour as it is now, so it has to come after surface is set.
    theme.surfaceContainerHigh = theme.surface;
    return theme;
}

void AppTheme::_buildTextTheme()
{
    // Sizes and weights of the base type scale; only the family is ours.
    displayLarge = textStyle(fontFamily, 57);
    displayMedium = textStyle(fontFamily, 45);
    displaySmall = textStyle(fontFamily, 36);
    headlineLarge = textStyle(fontFamily, 32);
    headlineMedium = textStyle(fontFamily, 28);
    headlineSmall = textStyle(fontFamily, 24);
    titleLarge = textStyle(fontFamily, 22);
    // Weight alone separates this style from bodyLarge, which is also 16 pixels; titleSmall and
    // bodyMedium differ in the same way at 14.
    titleMedium = textStyle(fontFamily, 16, QFont::Medium);
    titleSmall = textStyle(fontFamily, 14, QFont::Medium);
    bodyLarge = textStyle(fontFamily, 16);
    bodyMedium = textStyle(fontFamily, 14);
    bodySmall = textStyle(fontFamily, 12);
    labelLarge = textStyle(fontFamily, 14, QFont::Medium);
    labelMedium = textStyle(fontFamily, 12, QFont::Medium);
    labelSmall = textStyle(fontFamily, 11, QFont::Medium);
}
