/*
 * Builds a vertical stack of a label, a line edit and an error label, and binds the edit and the
 * error label to the optional state. updateLabel alone decides how the label shows. It runs from
 * the constructor, from setHint, on every text change, and on the focus changes that the event
 * filter catches.
 */
#include "kit/widgets/labeled_text_field.h"

#include "kit/widgets/field_binding.h"
#include "kit/state/text_field_state.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LabeledTextField::LabeledTextField(const QString &label, TextFieldState *state, QWidget *parent)
    : QWidget(parent), m_labelText(label)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_label = new QLabel(label, this);
    m_label->setProperty("role", u"fieldLabel"_s);
    m_edit = new QLineEdit(this);
    m_edit->setAccessibleName(label);
    m_error = new QLabel(this);
    m_error->setWordWrap(true);
    // The buddy lets the label's mnemonic move focus to the edit.
    m_label->setBuddy(m_edit);

    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addWidget(m_error);

    // With a null state the field works unbound, and the error label keeps the empty text it was
    // created with.
    if (state) {
        FieldBinding::bind(state, m_edit);
        FieldBinding::bindError(state, m_error);
    }
    // QLineEdit has no focus signal, so focus changes are caught here as FocusIn and FocusOut
    // events.
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &LabeledTextField::updateLabel);
    updateLabel();
}

void LabeledTextField::setHint(const QString &hint)
{
    m_hint = hint;
    updateLabel();
}

bool LabeledTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        updateLabel();
    // The base result is returned, so the event still reaches the edit.
    return QWidget::eventFilter(watched, event);
}

void LabeledTextField::updateLabel()
{
    // When the field is empty and unfocused, the label hides and the placeholder shows the label
    // text. When it is focused but empty, the label shows above it and the placeholder shows
    // m_hint, which stays empty until setHint is called.
    const bool floating = m_edit->hasFocus() || !m_edit->text().isEmpty();
    // Keeps its place when hidden, so the field does not jump when the label floats.
    QSizePolicy policy = m_label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_label->setSizePolicy(policy);
    m_label->setVisible(floating);
    m_edit->setPlaceholderText(floating ? m_hint : m_labelText);
}
