#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QLineEdit;
class QTableView;
class QWidget;

// Helpers for driving the restock screen, tab and dialog in tests.
namespace RestockGui {

QVariantMap entry(qint64 id, const QVariant &category, const QVariant &name, const QVariant &date);

// The light or dark theme as the program applies it.
void useTheme(const QString &mode);

// The page on top, as its type; null when it is something else.
template<typename T>
T *currentPageAs();

// Replaces the text of the field as the user would: select all, delete, then the text as an
// input method commits it (Korean arrives composed, not as key presses).
void typeText(QLineEdit *edit, const QString &text);

// The widget of that type and name in the dialog on top, or null.
QWidget *inDialog(const QString &name);

// The texts of one column of the rows the table shows, top to bottom.
QStringList columnTexts(const QTableView *table, int column);

// How many pixels of the cell, as drawn, are within a small distance of the colour.
int pixelsNear(QTableView *table, int row, int column, const QColor &color);

QWidget *currentPage();

template<typename T>
T *currentPageAs()
{
    return qobject_cast<T *>(currentPage());
}

} // namespace RestockGui
