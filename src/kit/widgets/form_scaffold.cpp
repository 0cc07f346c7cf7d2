/*
 * Frames an add or edit form as a dialog (title row, notice, body, bottom buttons) or as a page
 * (app bar with a back button, notice, then one body or tabs). Bodies are created on demand by
 * body() and addTab. setActions stores the controller's operations, starts the change notice in
 * edit mode and builds the buttons. Submit and delete go through write, which marks the notice as
 * writing and, on success, starts the refresh while the controller lives. Leaving asks only when
 * the owner reports unsaved changes, then closes the form's own route.
 */
#include "kit/widgets/form_scaffold.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/confirm_dialog.h"
#include "kit/widgets/form_body.h"
#include "kit/widgets/form_change_notice.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/route_frame.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/back_button.h"
#include "ui/divider.h"
#include "ui/svg_icon.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FormScaffold::FormScaffold(Kind kind, const QString &namePrefix, bool editing, const QString &title,
                           QWidget *parent)
    : QWidget(parent),
      m_kind(kind),
      m_prefix(namePrefix),
      m_editing(editing)
{
    m_title = new QLabel(title);
    m_notice = new FormChangeNotice(namePrefix, this);
    m_layout = new QVBoxLayout(this);
    m_titleButtons = new QHBoxLayout;
    m_titleButtons->setSpacing(8);

    if (kind == Dialog) {
        m_title->setObjectName(namePrefix + u"DialogTitleLabel"_s);
        QFont titleFont = m_title->font();
        titleFont.setPixelSize(22);
        m_title->setFont(titleFont);
        auto *titleRow = new QHBoxLayout;
        titleRow->addWidget(m_title, 1);
        titleRow->addLayout(m_titleButtons);
        m_bottomButtons = new QHBoxLayout;
        m_bottomButtons->addStretch();
        m_layout->setContentsMargins(24, 24, 24, 16);
        m_layout->setSpacing(16);
        m_layout->addLayout(titleRow);
        m_layout->addWidget(m_notice);
        m_layout->addLayout(m_bottomButtons);
        // The dialog's layout holds the title row, the notice and the button row; body() later
        // inserts the body at index 2, between the notice and the buttons.
        return;
    }

    m_title->setObjectName(namePrefix + u"TitleLabel"_s);
    m_title->setProperty("role", u"appBarTitle"_s);
    QToolButton *back = makeBackButton(namePrefix + u"BackButton"_s);
    connect(back, &QToolButton::clicked, this, &FormScaffold::leave);
    auto *appBar = new QWidget;
    appBar->setObjectName(namePrefix + u"AppBar"_s);
    appBar->setProperty("role", u"appBar"_s);
    appBar->setAttribute(Qt::WA_StyledBackground);
    appBar->setFixedHeight(56);
    auto *barLayout = new QHBoxLayout(appBar);
    barLayout->setContentsMargins(8, 8, 16, 8);
    barLayout->setSpacing(8);
    barLayout->addWidget(back);
    barLayout->addWidget(m_title);
    barLayout->addStretch();
    barLayout->addLayout(m_titleButtons);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(appBar);
    // The page layout has no margins, so the notice gets its own.
    m_notice->setContentsMargins(16, 8, 16, 8);
    m_layout->addWidget(m_notice);
}

FormBody *FormScaffold::body()
{
    // Created once; later calls return the same body.
    if (m_body)
        return m_body;
    if (m_kind == Dialog) {
        m_body = new FormBody(m_prefix, u"Dialog"_s);
        // Index 2 places it after the title row and the notice, above the bottom buttons; stretch
        // 1 gives it the spare height.
        m_layout->insertWidget(2, m_body, 1);
    } else {
        m_body = new FormBody(m_prefix, u"Form"_s);
        // Page: a divider, then the body, appended after the app bar and the notice.
        m_layout->addWidget(new Divider(Qt::Horizontal));
        m_layout->addWidget(m_body, 1);
    }
    return m_body;
}

FormBody *FormScaffold::addTab(const QString &label, const QString &key)
{
    // Created on the first call and appended with stretch 1.
    if (!m_tabs) {
        m_tabs = new QTabWidget;
        m_tabs->setObjectName(m_prefix + u"TabWidget"_s);
        m_tabs->tabBar()->setExpanding(false);
        m_tabs->tabBar()->setUsesScrollButtons(true);
        m_layout->addWidget(m_tabs, 1);
    }
    // Each tab's body is named with its key as the part; for example, key "Stock" gives
    // <prefix>StockScrollArea.
    auto *tabBody = new FormBody(m_prefix, key);
    m_tabs->addTab(tabBody, label);
    return tabBody;
}

void FormScaffold::setSubmitText(const QString &text, const QString &iconResource)
{
    // Read only when setActions builds the submit button, so it must be called before that.
    m_submitText = text;
    m_submitIcon = iconResource;
}

QPushButton *FormScaffold::makeDeleteButton()
{
    auto *button = new QPushButton(u"삭제"_s);
    button->setObjectName(m_prefix + u"DeleteButton"_s);
    button->setProperty("variant", u"text"_s);
    button->setProperty("tone", u"error"_s);
    connect(button, &QPushButton::clicked, this, &FormScaffold::remove);
    return button;
}

QPushButton *FormScaffold::makeSubmitButton()
{
    // Custom text wins; otherwise the text depends on edit or add mode.
    const QString text = !m_submitText.isEmpty() ? m_submitText : m_editing ? u"수정"_s : u"등록"_s;
    auto *button = new QPushButton(text);
    button->setObjectName(m_prefix + u"SubmitButton"_s);
    button->setProperty("variant", u"filled"_s);
    if (!m_submitIcon.isEmpty())
        button->setIcon(svgIcon(m_submitIcon, colorScheme(ThemeMode::instance().mode()).onPrimary));
    connect(button, &QPushButton::clicked, this, &FormScaffold::submit);
    return button;
}

void FormScaffold::setActions(FormActions actions)
{
    m_actions = std::move(actions);
    // Kept as a QPointer, which reads null once the controller is deleted while the form still
    // lives.
    m_owner = m_actions.owner;
    // Watched only in edit mode and only when both table and record are given.
    if (m_editing && !m_actions.table.isEmpty() && m_actions.record) {
        // The record lives in the controller, which may go before this form's widgets do.
        m_notice->watch(m_actions.table,
                        [owner = QPointer<Controller>(m_actions.owner), record = m_actions.record] {
                            // Once the controller is gone, the record reads as an empty map.
                            return owner ? record() : QVariantMap();
                        });
    }
    // Delete exists only in edit mode with a remove operation.
    const bool deletes = m_editing && m_actions.remove;
    if (deletes)
        m_delete = makeDeleteButton();
    m_submit = makeSubmitButton();
    // Dialog: delete at the title row's right, close and submit at the bottom. Page: everything in
    // the app bar, with delete before or after submit as set by setDeleteAfterSubmit, which must
    // come first.
    if (m_kind == Dialog) {
        if (m_delete)
            m_titleButtons->addWidget(m_delete);
        m_close = new QPushButton(u"닫기"_s);
        m_close->setObjectName(m_prefix + u"CloseButton"_s);
        m_close->setProperty("variant", u"text"_s);
        connect(m_close, &QPushButton::clicked, this, &FormScaffold::leave);
        m_bottomButtons->addWidget(m_close);
        m_bottomButtons->addWidget(m_submit);
        return;
    }
    if (m_delete && !m_deleteAfterSubmit)
        m_titleButtons->addWidget(m_delete);
    m_titleButtons->addWidget(m_submit);
    if (m_delete && m_deleteAfterSubmit)
        m_titleButtons->addWidget(m_delete);
}

void FormScaffold::submitOnReturn(QLineEdit *edit)
{
    connect(edit, &QLineEdit::returnPressed, this, &FormScaffold::submit);
}

void FormScaffold::submit()
{
    write(m_actions.submit);
}

void FormScaffold::remove()
{
    // Does nothing in add mode, without a remove operation, or once the controller is gone.
    if (!m_editing || !m_actions.remove || !m_owner)
        return;
    // The answer arrives later; the write starts only on yes.
    runFor(this, ConfirmDialog::askDelete(), [this](bool yes) {
        if (yes)
            write(m_actions.remove);
    });
}

void FormScaffold::leave()
{
    // Without unsaved changes, or with no owner, the form closes at once.
    if (!hasUnsavedChanges()) {
        closeForm();
        return;
    }
    runFor(this, ConfirmDialog::askLeave(), [this](bool yes) {
        if (yes)
            closeForm();
    });
}

bool FormScaffold::hasUnsavedChanges() const
{
    return m_owner && m_owner->hasUnsavedChanges();
}

RouteFrame *FormScaffold::route() const
{
    // Walks up the parents to the nearest RouteFrame.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<RouteFrame *>(w))
            return frame;
    }
    return nullptr;
}

bool FormScaffold::isOpen() const
{
    const RouteFrame *frame = route();
    // A form with no route counts as open; otherwise it is open until its route finishes.
    return !frame || !frame->isFinished();
}

void FormScaffold::closeForm()
{
    // Its own route, which need not be the one on top by now.
    if (RouteFrame *frame = route())
        Navigator::instance().closeRoute(frame);
    else
        Navigator::instance().back();
}

void FormScaffold::keyPressEvent(QKeyEvent *event)
{
    // Accepted so it goes no further up, and handled like the close and back buttons.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        leave();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormScaffold::write(const FormWrite &operation)
{
    // Does nothing without an operation or once the controller is gone.
    if (!operation || !m_owner)
        return;
    // The form has closed itself by the time a write succeeds: only the controller is used
    // afterwards, and only while it lives.
    FormWrite refresh = m_actions.refresh;
    // Copies of the refresh and the owner, so the callback does not need the form.
    QObject *owner = m_owner;
    // Changes that arrive from now on are parked until the write fails.
    m_notice->setWriting(true);
    runFor(owner, operation(), [owner, refresh, notice = QPointer(m_notice)](bool ok) {
        // On failure the form stays open and the notice, if it still exists, judges any parked
        // change; on success nothing is replayed.
        if (!ok && notice)
            notice->setWriting(false);
        if (ok && refresh)
            runFor(owner, refresh());
    });
}
