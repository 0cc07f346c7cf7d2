#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The sign-in pages' images live in a resource of this static library; the first use registers it.
void ensureIntroAssets();

// The logo drawn height pixels high (device-independent) in one colour, sharp at the given ratio.
QPixmap introTintedLogo(int height, const QColor &color, qreal devicePixelRatio);
