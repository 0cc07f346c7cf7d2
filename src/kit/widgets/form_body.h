#pragma once

#include "kit/state/choice_labels.h"

#include <QDate>
#include <QList>
#include <QProperty>
#include <QScrollArea>
#include <QString>

#include <functional>

class CheckFieldState;
class ChoiceFieldState;
class DateFieldState;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class TextFieldState;

// The fields of a form: a column of labelled fields with their error texts, scrolling when the
// window is too low. Each add* call appends one group (label above, field, error text under it,
// hidden while empty) and binds it two-way to its field state. Widget names are built from the
// form's prefix and the field's key: key "Name" in form "restock" gives restockNameLabel,
// restockNameLineEdit (ComboBox, TextEdit, CheckBox) and restockNameErrorLabel. The label text
// is used as given (" 제품명"); trimmed, it is the field's accessible name.
class FormBody : public QScrollArea
{
    Q_OBJECT

public:
    // The scroll area is <prefix><part>ScrollArea, its content <prefix><part>ContentWidget.
    FormBody(const QString &namePrefix, const QString &part, QWidget *parent = nullptr);

    // Width of the column. Dialogs fill their width; a page's column sits at the top centre.
    void setContentWidth(int minimum, int maximum);
    void setGroupSpacing(int pixels) { m_groupSpacing = pixels; }
    void setContentMargins(int left, int top, int right, int bottom);

    // A one-line text field; `trailing` (a button such as "조회") sits beside it.
    QLineEdit *addLineEdit(const QString &key, const QString &label, TextFieldState *state,
                           const QString &hint = {}, QWidget *trailing = nullptr);
    // A several-line text field at least minLines high that grows with its text.
    QPlainTextEdit *addTextArea(const QString &key, const QString &label, TextFieldState *state,
                                const QString &hint = {}, int minLines = 2);
    // A drop-down offering the choices' texts, each standing for its code.
    QComboBox *addComboBox(const QString &key, const QString &label, ChoiceFieldState *state,
                           const ChoiceLabels &choices, const QString &hint = {});
    // The same for a controller that keeps the value and its error as plain properties.
    QComboBox *addComboBox(const QString &key, const QString &label, QProperty<QString> &value,
                           QProperty<QString> &error, QObject *owner,
                           const ChoiceLabels &choices, const QString &hint = {});
    // A read-only date field with a calendar icon; a click (or Space, Enter, F4, Alt+Down)
    // opens the date picker on initialDate() (today when it gives an invalid date). A picked
    // date is written as "yyyy-MM-dd" and clears the error; cancelling changes nothing.
    QLineEdit *addDateField(const QString &key, const QString &label, DateFieldState *state,
                            std::function<QDate()> initialDate = {});
    // A check box with its text beside it; no label above.
    QCheckBox *addCheckBox(const QString &key, const QString &text, CheckFieldState *state);

    // A plain line of text, e.g. a section label (" 대신화물 영업소"); named <prefix><key>Label.
    QLabel *addLabel(const QString &key, const QString &text);
    // Anything else (an image grid, a divider); starts a new group.
    void addWidget(QWidget *widget);
    void addSpacing(int pixels);

    QWidget *content() const { return m_content; }
    QVBoxLayout *contentLayout() const { return m_layout; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *newLabel(const QString &key, const QString &text, QWidget *buddy);
    QLabel *newErrorLabel(const QString &key);
    void startGroup();
    void addGroup(QLabel *label, QWidget *field, QLabel *error);
    QString name(const QString &key, const QString &kind) const;

    QString m_prefix;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    int m_groupSpacing = 10;
    bool m_empty = true;
};
