#pragma once

#include <QColor>
#include <QString>

// A colour as a style-sheet value; keeps its alpha.
QString qssColor(const QColor &color);
QString qssColor(const QColor &color, double opacity);
