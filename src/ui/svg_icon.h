#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// An icon from a single-colour SVG resource, painted in the given colour. The SVG's own
// colours are ignored: only its shape (alpha) counts.
QIcon svgIcon(const QString &resource, const QColor &color);
