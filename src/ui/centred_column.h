#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QScrollArea;
class QWidget;

// Puts content, at most maxWidth wide, centred at the top of a scrollable page that fills host
// (16 px side margins). Gives the scroll area so the caller can name it.
QScrollArea *placeCentredColumn(QWidget *host, QWidget *content, int maxWidth);

// A label in a pixel size and weight of its own (headings, the status sentence).
QLabel *sizedLabel(const QString &text, const QString &name, int pixelSize,
                   QFont::Weight weight = QFont::DemiBold);
