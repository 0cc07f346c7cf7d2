#pragma once

#include <QProperty>
#include <QString>

class CheckFieldState;
class ChoiceFieldState;
class FieldState;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QWidget;
class TextFieldState;

// Two-way bindings between form widgets and a controller's observable values. Each binding
// lives as a child of the widget and ends when the widget goes, or when `owner` (the object
// that holds the property: a field state or the controller) goes first. The field states
// (TextFieldState, ChoiceFieldState, CheckFieldState, DateFieldState) bind through these; a
// controller that keeps plain QProperty members can bind them directly.
namespace FieldBinding {

// A field state's value both ways, and the widget's error mark (the state side knows no widget).
void bind(TextFieldState *state, QLineEdit *edit);
void bind(TextFieldState *state, QPlainTextEdit *edit);
// The box shows the item whose data is the value; choosing an item sets it.
void bind(ChoiceFieldState *state, QComboBox *box);
// The button is made checkable.
void bind(CheckFieldState *state, QAbstractButton *button);
// The label shows the state's error text and hides while there is none.
void bindError(FieldState *state, QLabel *label);

void bindText(QLineEdit *edit, QProperty<QString> &text, QObject *owner);
void bindText(QPlainTextEdit *edit, QProperty<QString> &text, QObject *owner);
// The combo box shows the item whose data equals the value (nothing, so the hint, for an
// unknown value); choosing an item writes its data.
void bindChoice(QComboBox *box, QProperty<QString> &value, QObject *owner);
void bindChecked(QAbstractButton *button, QProperty<bool> &checked, QObject *owner);
// The label shows the error text and hides while there is none.
void bindErrorLabel(QLabel *label, QProperty<QString> &error, QObject *owner);
// The widget carries the dynamic property hasError (the theme's red underline).
void bindErrorMark(QWidget *widget, QProperty<QString> &error, QObject *owner);

// Sets hasError and restyles the widget when it changed.
void markError(QWidget *widget, bool hasError);

} // namespace FieldBinding
