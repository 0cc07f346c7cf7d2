/*
 * Turns a QColor into style-sheet text: #rrggbb when fully opaque, otherwise rgba with the alpha
 * given as 0 to 255.
 */
#include "themes/qss_color.h"

QString qssColor(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Replaces the alpha with opacity in 0 to 1; for example, opacity 0.38 gives alpha 97, so the
// result is rgba(r, g, b, 97).
QString qssColor(const QColor &color, double opacity)
{
    QColor c = color;
    c.setAlphaF(static_cast<float>(opacity));
    return qssColor(c);
}
