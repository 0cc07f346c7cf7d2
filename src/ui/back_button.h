#pragma once

#include <QString>

class QToolButton;
class QWidget;

// The title bar's "뒤로" button of every page: the one arrow, in the theme's text colour, repainted
// when the theme changes. The caller connects clicked.
QToolButton *makeBackButton(const QString &objectName, QWidget *parent = nullptr);
