/*
 * Builds a form's column inside a scroll area. Each add call creates a field, an optional label
 * above it and a hidden error label under it, binds them to the field's state through
 * FieldBinding, and inserts them above a trailing stretch so the column packs at the top.
 * startGroup puts group spacing between groups but never before the first. The content widget is
 * watched for layout requests, so the scroll area's size hint, and the dialog around it, follows
 * the content's height. Date fields are read-only and open a picker. A shared flag and a
 * short-lived application-wide filter stop a double click from opening a second picker or closing
 * the first.
 */
#include "kit/widgets/form_body.h"

#include "kit/state/bound_task.h"
#include "kit/state/check_field_state.h"
#include "kit/state/choice_field_state.h"
#include "kit/state/date_field_state.h"
#include "kit/widgets/date_picker.h"
#include "kit/widgets/field_binding.h"
#include "kit/state/text_field_state.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/svg_icon.h"
#include "utils/clock.h"

#include <memory>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A several-line field as high as its text, and never lower than minLines.
class GrowingTextEdit : public QPlainTextEdit
{
public:
    explicit GrowingTextEdit(int minLines) : m_minLines(minLines)
    {
        // The height follows the text, so a scroll bar would only take width from the field.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Fixed vertically so the layout keeps the height fit sets and never stretches or squeezes
        // the field.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // New blocks and rewrapping within a block can both change the number of laid-out lines,
        // so either one refits.
        connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { fit(); });
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                this, [this] { fit(); });
        // Sets the starting height to minLines before any text arrives.
        fit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPlainTextEdit::resizeEvent(event);
        // A change of width rewraps the text and can change the line count, so the height is
        // recomputed after the base class has resized.
        fit();
    }

private:
    void fit()
    {
        // The plain-text layout counts lines, wrapped lines included.
        const int lines = std::max(m_minLines, int(document()->size().height()));
        const QMargins m = contentsMargins();
        // Example: 2 lines at line spacing 20, document margin 4, no content margins and frame
        // width 1 give 40 + 8 + 0 + 2 + 4 = 54 pixels.
        const int height = lines * fontMetrics().lineSpacing()
            + int(2 * document()->documentMargin()) + m.top() + m.bottom() + 2 * frameWidth() + 4;
        // Only when it differs, so the resize that setFixedHeight causes calls fit again, finds
        // the same height and stops there.
        if (height != this->height())
            setFixedHeight(height);
    }

    // Lower bound on the lines counted, whatever the text holds.
    int m_minLines;
};

// After a click opens the picker, the rest of a double click (its second press, the double
// click itself and their release) lands on the picker's dimmed background, which would close it
// at once. Those events, near the first click and within the double-click time, are dropped.
class SecondClickFilter : public QObject
{
public:
    explicit SecondClickFilter(QPointF at)
        : m_at(at)
    {
        m_since.start();
        // Installed on the application so it sees the presses on the picker's background, whatever
        // widget receives them.
        qApp->installEventFilter(this);
        // Ends itself after one double-click interval even when no further click comes.
        QTimer::singleShot(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this, [this] { stop(); });
    }

    // At once, not at the deferred delete: a click that follows must already pass.
    void stop()
    {
        // Set first, so any filter call that still arrives before the deferred delete lets its
        // event pass.
        m_done = true;
        qApp->removeEventFilter(this);
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Only presses, double clicks and releases are judged; every other event goes through
        // untouched.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
            && type != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, event);
        // Only deliveries to widgets are dropped; mouse events for non-widget receivers pass.
        if (!watched->isWidgetType())
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        // Example: with a double-click distance of 5, a press 6 px right and 3 px down (Manhattan
        // length 9) is near, while 8 and 4 (12) is not.
        const bool near = (mouse->globalPosition() - m_at).manhattanLength() <= 2 * distance;
        if (m_done)
            return false;
        // A click far away or after the interval is a new click: the filter ends and lets it
        // through.
        if (!near || m_since.elapsed() > QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
            stop();
            return false;
        }
        // The release ends the double click.
        if (type == QEvent::MouseButtonRelease)
            stop();
        // A press or double click near the first click and in time never reaches the picker.
        return true;
    }

private:
    // Global position of the click that opened the picker.
    QPointF m_at;
    // Time since that click, measured against the double-click interval.
    QElapsedTimer m_since;
    bool m_done = false;
};

// The picker, marked as open in `picking` until it has answered however it ends; the filter of
// the click that opened it ends with it.
QCoro::Task<std::optional<QDate>> pickOnce(std::shared_ptr<bool> picking, QPointer<SecondClickFilter> filter,
                                           QDate initial)
{
    // The destructor runs however the coroutine frame ends, answered or destroyed, so the flag is
    // cleared and the filter stopped with it.
    struct Reset
    {
        std::shared_ptr<bool> flag;
        QPointer<SecondClickFilter> filter;
        ~Reset()
        {
            *flag = false;
            // The filter may already have stopped itself on its timeout and been deleted; the
            // QPointer is then null.
            if (filter)
                filter->stop();
        }
    };
    *picking = true;
    // Set before awaiting, so open calls that arrive while the picker shows return early.
    const Reset reset{picking, filter};
    const std::optional<QDate> picked = co_await DatePicker::pick(initial);
    co_return picked;
}

// Opens the date picker from its read-only field, by pointer or keyboard.
class DatePickerOpener : public QObject
{
public:
    // `at`: where the click that opens it was, if a click did.
    using Open = std::function<void(std::optional<QPointF> at)>;

    // Parented to the field, so it is deleted with it; the caller installs it as the field's event
    // filter.
    DatePickerOpener(QObject *field, Open open)
        : QObject(field),
          m_open(std::move(open))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The left button's release opens the picker and is swallowed; its global position lets
        // SecondClickFilter drop the rest of a double click.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_open(static_cast<QMouseEvent *>(event)->globalPosition());
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool opens = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return
                || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F4
                || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier);
            if (opens) {
                // Keys give no position, so no click filter is made.
                m_open(std::nullopt);
                return true;
            }
        }
        // Other keys and events reach the line edit as usual, so Tab still moves focus.
        return QObject::eventFilter(watched, event);
    }

private:
    Open m_open;
};

// Example: label " Name" gives "Name"; a blank label with hint "Type a name" gives the hint.
QString accessibleNameFor(const QString &label, const QString &hint)
{
    const QString name = label.trimmed();
    return name.isEmpty() ? hint : name;
}

} // namespace

FormBody::FormBody(const QString &namePrefix, const QString &part, QWidget *parent)
    : QScrollArea(parent),
      m_prefix(namePrefix)
{
    // The part keeps names apart: a page's tabs pass their keys, so each tab's scroll area gets
    // its own name.
    setObjectName(namePrefix + part + u"ScrollArea"_s);
    m_content = new QWidget;
    m_content->setObjectName(namePrefix + part + u"ContentWidget"_s);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 8);
    m_layout->setSpacing(6);
    // The stretch stays last: every add inserts at count() - 1, just above it.
    m_layout->addStretch();
    setWidget(m_content);
    // Resizable so the content takes the viewport's width; with the horizontal bar off, only
    // height scrolls.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Grows with error texts; watches its content so the dialog around it follows.
    m_content->installEventFilter(this);
}

void FormBody::setContentWidth(int minimum, int maximum)
{
    setMinimumWidth(minimum);
    m_content->setMaximumWidth(maximum);
    // Clamped so the content never gets a minimum above its maximum; example: (600, 400) gives
    // content 400 to 400, while the scroll area keeps a minimum of 600.
    m_content->setMinimumWidth(std::min(minimum, maximum));
}

void FormBody::setContentMargins(int left, int top, int right, int bottom)
{
    m_layout->setContentsMargins(left, top, right, bottom);
}

QSize FormBody::sizeHint() const
{
    // The whole form's height: the dialog grows with error texts and scrolls only when the
    // window is too low.
    const int frame = 2 * frameWidth();
    // Adds the frame on both sides, in each direction, to the content's own hint.
    return m_content->sizeHint() + QSize(frame, frame);
}

bool FormBody::eventFilter(QObject *watched, QEvent *event)
{
    // A layout request means the content's hint may have changed, for example when an error text
    // appears; updateGeometry makes the parent layout ask sizeHint again.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

QString FormBody::name(const QString &key, const QString &kind) const
{
    return m_prefix + key + kind;
}

QLabel *FormBody::newLabel(const QString &key, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setObjectName(name(key, u"Label"_s));
    // With a buddy, the label's mnemonic moves focus to the field.
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLabel *FormBody::newErrorLabel(const QString &key)
{
    auto *label = new QLabel;
    label->setObjectName(name(key, u"ErrorLabel"_s));
    label->setWordWrap(true);
    // A dynamic property that a style sheet selector can match to style error texts.
    label->setProperty("role", u"fieldError"_s);
    label->hide();
    return label;
}

void FormBody::startGroup()
{
    // Spacing goes only between groups and, like the widgets, above the stretch.
    if (!m_empty)
        m_layout->insertSpacing(m_layout->count() - 1, m_groupSpacing);
    m_empty = false;
}

void FormBody::addGroup(QLabel *label, QWidget *field, QLabel *error)
{
    startGroup();
    // Null label or error widgets are skipped, so a group may be a field alone; the order is
    // label, field, error from top to bottom.
    for (QWidget *w : {static_cast<QWidget *>(label), field, static_cast<QWidget *>(error)}) {
        if (w)
            m_layout->insertWidget(m_layout->count() - 1, w);
    }
}

QLineEdit *FormBody::addLineEdit(const QString &key, const QString &label, TextFieldState *state,
                                 const QString &hint, QWidget *trailing)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name(key, u"LineEdit"_s));
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(accessibleNameFor(label, hint));
    QLabel *error = newErrorLabel(key);
    // Without a state, the field and its error label are created but left unbound, and the error
    // label stays hidden.
    if (state) {
        FieldBinding::bind(state, edit);
        FieldBinding::bindError(state, error);
    }
    QWidget *field = edit;
    // With a trailing widget, the edit and it share a row and the edit takes the spare width; the
    // edit, not the row, is returned and is the label's buddy.
    if (trailing) {
        field = new QWidget;
        auto *row = new QHBoxLayout(field);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(edit, 1);
        row->addWidget(trailing);
    }
    // A blank label adds no label widget; the accessible name then falls back to the hint.
    addGroup(label.isEmpty() ? nullptr : newLabel(key, label, edit), field, error);
    return edit;
}

QPlainTextEdit *FormBody::addTextArea(const QString &key, const QString &label,
                                      TextFieldState *state, const QString &hint, int minLines)
{
    auto *edit = new GrowingTextEdit(minLines);
    edit->setObjectName(name(key, u"TextEdit"_s));
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(accessibleNameFor(label, hint));
    // Tab moves focus on instead of typing a tab character.
    edit->setTabChangesFocus(true);
    QLabel *error = newErrorLabel(key);
    if (state) {
        FieldBinding::bind(state, edit);
        FieldBinding::bindError(state, error);
    }
    addGroup(label.isEmpty() ? nullptr : newLabel(key, label, edit), edit, error);
    return edit;
}

QComboBox *FormBody::addComboBox(const QString &key, const QString &label, ChoiceFieldState *state,
                                 const ChoiceLabels &choices, const QString &hint)
{
    // Forwards the state's own value and error properties, with the state as the owner passed to
    // the bindings.
    return addComboBox(key, label, state->value, state->errorText, state, choices, hint);
}

QComboBox *FormBody::addComboBox(const QString &key, const QString &label,
                                 QProperty<QString> &value, QProperty<QString> &error,
                                 QObject *owner, const ChoiceLabels &choices,
                                 const QString &hint)
{
    auto *box = new QComboBox;
    box->setObjectName(name(key, u"ComboBox"_s));
    box->setPlaceholderText(hint);
    box->setAccessibleName(accessibleNameFor(label, hint));
    // Each item shows its label and keeps its code as item data.
    for (const ChoiceItem &item : choices.items())
        box->addItem(item.label, item.code);
    QLabel *errorLabel = newErrorLabel(key);
    // Unlike the other fields, this overload always binds, since value and error are references.
    FieldBinding::bindChoice(box, value, owner);
    FieldBinding::bindErrorMark(box, error, owner);
    FieldBinding::bindErrorLabel(errorLabel, error, owner);
    addGroup(label.isEmpty() ? nullptr : newLabel(key, label, box), box, errorLabel);
    return box;
}

QLineEdit *FormBody::addDateField(const QString &key, const QString &label, DateFieldState *state,
                                  std::function<QDate()> initialDate)
{
    // The date can only be picked, never typed.
    auto *edit = new QLineEdit;
    edit->setObjectName(name(key, u"LineEdit"_s));
    edit->setReadOnly(true);
    edit->setCursor(Qt::PointingHandCursor);
    // No hint fallback here: the accessible name is the trimmed label alone.
    edit->setAccessibleName(label.trimmed());
    edit->setProperty("role", u"dateField"_s);
    QColor iconColor = colorScheme(ThemeMode::instance().mode()).onSurface;
    // The icon uses the scheme's onSurface colour at 54% opacity for the theme mode current when
    // the field is built.
    iconColor.setAlphaF(0.54f);
    QAction *calendar =
        edit->addAction(svgIcon(u":/icons/calendar.svg"_s, iconColor), QLineEdit::TrailingPosition);
    calendar->setObjectName(name(key, u"PickerAction"_s));
    calendar->setToolTip(u"날짜 선택"_s);
    QLabel *error = newErrorLabel(key);
    // Weak pointer: once the state is gone, open does nothing and no date is written.
    QPointer<DateFieldState> target(state);
    if (state) {
        FieldBinding::bind(state, edit);
        FieldBinding::bindError(state, error);
    }
    // One picker at a time: the clicks of a double click must not open a second one.
    auto picking = std::make_shared<bool>(false);
    auto open = [target, initialDate, picking](std::optional<QPointF> at) {
        // Returns at once when the state is gone or a picker is already open.
        if (!target || *picking)
            return;
        // initialDate is optional; a missing function or an invalid date falls back to today's
        // date from Clock.
        QDate initial = initialDate ? initialDate() : QDate();
        if (!initial.isValid())
            initial = Clock::now().date();
        // Only a click makes a filter; keys and the icon action open with none.
        QPointer<SecondClickFilter> filter = at ? new SecondClickFilter(*at) : nullptr;
        runFor(target, pickOnce(picking, filter, initial), [target](std::optional<QDate> picked) {
            // A picked date is written to the state; an empty answer leaves it unchanged.
            if (picked)
                target->setDate(*picked);
        });
    };
    // Triggering the calendar icon opens the picker with no click position.
    connect(calendar, &QAction::triggered, edit, [open] { open(std::nullopt); });
    // The mouse, the keys and the icon share one open function, and so one picking flag.
    edit->installEventFilter(new DatePickerOpener(edit, open));
    addGroup(label.isEmpty() ? nullptr : newLabel(key, label, edit), edit, error);
    return edit;
}

QCheckBox *FormBody::addCheckBox(const QString &key, const QString &text, CheckFieldState *state)
{
    auto *box = new QCheckBox(text);
    box->setObjectName(name(key, u"CheckBox"_s));
    box->setAccessibleName(text.trimmed());
    QLabel *error = newErrorLabel(key);
    if (state) {
        FieldBinding::bind(state, box);
        FieldBinding::bindError(state, error);
    }
    // No label above; the box's own text serves as its label.
    addGroup(nullptr, box, error);
    return box;
}

QLabel *FormBody::addLabel(const QString &key, const QString &text)
{
    auto *label = newLabel(key, text, nullptr);
    // A plain label starts its own group, so group spacing comes before it unless it is the first.
    startGroup();
    m_layout->insertWidget(m_layout->count() - 1, label);
    return label;
}

void FormBody::addWidget(QWidget *widget)
{
    startGroup();
    m_layout->insertWidget(m_layout->count() - 1, widget);
}

void FormBody::addSpacing(int pixels)
{
    // Does not touch m_empty: the next group still adds its group spacing unless no group came
    // before.
    m_layout->insertSpacing(m_layout->count() - 1, pixels);
}
