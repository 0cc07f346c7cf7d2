#pragma once

#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QTableView;

// Helpers for driving the real views in GUI tests.
namespace TestGui {

// The light or dark theme as the program applies it.
void useTheme(const QString &mode);

QWidget *currentPage();
template<typename T>
T *currentPageAs();

// The widget of that name in the dialog on top, or null.
QWidget *inDialog(const QString &name);
template<typename T>
T *inDialogAs(const QString &name);

// Waits up to timeoutMs for the loading overlay to be gone; false when it still shows.
bool waitForIdle(int timeoutMs = 15000);

// A blank page alone on the stack and a new controller of type T, built by this lookup; the
// first fetch that the lookup starts has ended (or 15 s passed) when it returns.
template<typename T>
T *freshController()
{
    Navigator::instance().replaceAll([] { return new QWidget; });
    Registry::instance().remove<T>();
    T *controller = Registry::instance().find<T>();
    waitForIdle();
    return controller;
}

// Closes every dialog a test left open.
void closeDialogs();

// Replaces the text of the field as the user would: select all, delete, then the text as an
// input method commits it (Korean arrives composed, not as key presses).
void typeText(QLineEdit *edit, const QString &text);

// The texts of one column of the rows the table shows, top to bottom.
QStringList columnTexts(const QTableView *table, int column);

// How many pixels of the cell, as drawn, are within a small distance of the colour.
int pixelsNear(QTableView *table, int row, int column, const QColor &color);

template<typename T>
T *currentPageAs()
{
    return qobject_cast<T *>(currentPage());
}

template<typename T>
T *inDialogAs(const QString &name)
{
    return qobject_cast<T *>(inDialog(name));
}

} // namespace TestGui
