#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class ChoiceFieldState;
class QCompleter;
class QLineEdit;
class QPropertyNotifier;
class QStringListModel;
class RestockProductNames;

// Makes the restock dialog's name field offer the catalogue's names of the chosen category:
// the names containing the typed text (any case) pop up under the field, and the arrows and
// Enter or a click take one. The field stays free text. The names are read when the field is
// set up and whenever the category changes. Lives as a child of the field.
class RestockNameCompleter : public QObject
{
    Q_OBJECT

public:
    RestockNameCompleter(QLineEdit *edit, ChoiceFieldState *category, RestockProductNames *names);
    ~RestockNameCompleter() override;

    QCompleter *completer() const { return m_completer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readNames();
    void showNames();

    QPointer<QLineEdit> m_edit;
    QPointer<ChoiceFieldState> m_category;
    QPointer<RestockProductNames> m_names;
    QStringListModel *m_model = nullptr;
    QCompleter *m_completer = nullptr;
    // Names that arrive after the user started typing are offered at once; before that they
    // wait for the first key, so an edited entry's dialog does not open with a list.
    bool m_typed = false;
    std::unique_ptr<QPropertyNotifier> m_categoryWatch;
    std::unique_ptr<QPropertyNotifier> m_namesWatch;
};
