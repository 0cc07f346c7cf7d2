#include "screens/restock/blind/restock_name_completer.h"

#include "screens/restock/blind/controller/restock_product_names.h"

#include "kit/state/bound_task.h"
#include "kit/state/choice_field_state.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPropertyNotifier>
#include <QStringListModel>

using namespace Qt::StringLiterals;

RestockNameCompleter::RestockNameCompleter(QLineEdit *edit, ChoiceFieldState *category,
                                           RestockProductNames *names)
    : QObject(edit), m_edit(edit), m_category(category), m_names(names)
{
    m_model = new QStringListModel(this);
    m_completer = new QCompleter(m_model, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchContains);
    // Contains-matching needs the model as it is, in name order.
    m_completer->setModelSorting(QCompleter::UnsortedModel);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setMaxVisibleItems(8);
    // Set on the field itself, so the arrows show the highlighted name in it and Escape closes
    // only the list.
    edit->setCompleter(m_completer);
    m_completer->popup()->setObjectName(edit->objectName() + u"Popup"_s);
    m_completer->popup()->setAccessibleName(u"제품명 추천 목록"_s);
    // Rows as tall as the field's own text line, easy to hit.
    m_completer->popup()->setStyleSheet(u"QListView::item { padding: 6px 10px; }"_s);
    // Installed after the completer's own filter, so it sees the keys first.
    m_completer->popup()->installEventFilter(this);
    edit->setAccessibleDescription(u"입력하면 선택한 분류의 등록된 제품명을 추천합니다"_s);

    // Korean arrives from the input method as committed text, not as key presses, so the list
    // follows every edit of the text, not only the keys the field completes on.
    connect(edit, &QLineEdit::textEdited, this, [this] {
        m_typed = true;
        showNames();
    });

    if (names) {
        m_namesWatch = std::make_unique<QPropertyNotifier>(names->names.addNotifier([this] {
            m_model->setStringList(m_names ? m_names->names.value() : QStringList());
            if (m_typed && m_edit && m_edit->hasFocus())
                showNames();
        }));
        connect(names, &QObject::destroyed, this, [this] { m_namesWatch.reset(); });
        m_model->setStringList(names->names.value());
    }
    if (category) {
        m_categoryWatch = std::make_unique<QPropertyNotifier>(
            category->value.addNotifier([this] { readNames(); }));
        connect(category, &QObject::destroyed, this, [this] { m_categoryWatch.reset(); });
    }
    readNames();
}

RestockNameCompleter::~RestockNameCompleter() = default;

void RestockNameCompleter::readNames()
{
    if (!m_names)
        return;
    const QString code = m_category ? m_category->value.value() : QString();
    runFor(m_names, m_names->fetch(code));
}

void RestockNameCompleter::showNames()
{
    if (!m_edit)
        return;
    const QString text = m_edit->text();
    if (text.trimmed().isEmpty() || m_model->rowCount() == 0) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->setCompletionPrefix(text);
    if (m_completer->completionCount() == 0) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->complete();
}

bool RestockNameCompleter::eventFilter(QObject *watched, QEvent *event)
{
    // The completer hands Enter on to the field, whose returnPressed saves the form: Enter on a
    // highlighted name takes the name and nothing more. With none highlighted, Enter saves.
    if (watched == m_completer->popup() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        QAbstractItemView *popup = m_completer->popup();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && popup->isVisible()
            && popup->currentIndex().isValid()) {
            const QString name = popup->currentIndex().data().toString();
            popup->hide();
            if (m_edit)
                m_edit->setText(name);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
