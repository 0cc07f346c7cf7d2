#include "restock_blind_alert_dialog.h"

#include "blind_categories.h"
#include "restock_blind_controller.h"

#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/text_field_state.h"
#include "themes/color_scheme.h"
#include "themes/qss_color.h"
#include "themes/theme_mode.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *fieldLabel(const QString &text, const QString &name, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QLabel *errorLabel(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setProperty("role", u"fieldError"_s);
    return label;
}

QLineEdit *textField(const QString &name, const QString &hint, const QString &accessibleName,
                     TextFieldState *state)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(accessibleName);
    if (state)
        state->bind(edit);
    return edit;
}

// Asks for the height of the whole form, so the dialog grows with error texts and scrolls only
// when the window is too low.
class FormScrollArea : public QScrollArea
{
public:
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

// After a successful write the dialog has closed itself; the list is read again. Runs detached
// from the dialog, which is gone by the time the write finishes.
QCoro::Task<> writeThenRefresh(QPointer<RestockBlindController> controller, QCoro::Task<bool> write)
{
    const bool ok = co_await std::move(write);
    if (ok && controller)
        co_await controller->fetchRestockBlindList();
}

} // namespace

RestockBlindAlertDialog::RestockBlindAlertDialog(QWidget *parent)
    : QWidget(parent),
      m_controller(Registry::instance().find<RestockBlindController>())
{
    setObjectName(u"restockBlindAlertDialog"_s);
    m_editing = m_controller->isEditing();

    // Title row, with "삭제" at its far right while editing.
    auto *title = new QLabel(m_editing ? u"블라인드 재입고일정 수정"_s : u"블라인드 재입고일정 등록"_s);
    title->setObjectName(u"restockDialogTitleLabel"_s);
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    title->setFont(titleFont);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(title, 1);
    if (m_editing) {
        auto *deleteButton = new QPushButton(u"삭제"_s);
        deleteButton->setObjectName(u"restockDeleteButton"_s);
        deleteButton->setProperty("variant", u"text"_s);
        deleteButton->setProperty("tone", u"error"_s);
        connect(deleteButton, &QPushButton::clicked, this, &RestockBlindAlertDialog::remove);
        titleRow->addWidget(deleteButton);
    }

    m_categoryBox = new QComboBox;
    m_categoryBox->setObjectName(u"restockCategoryComboBox"_s);
    m_categoryBox->setPlaceholderText(u"분류"_s);
    m_categoryBox->setAccessibleName(u"분류"_s);
    for (const BlindCategory &category : blindCategories())
        m_categoryBox->addItem(category.label, category.code);
    styleCategoryBox();
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this,
            &RestockBlindAlertDialog::styleCategoryBox);
    m_categoryError = errorLabel(u"restockCategoryErrorLabel"_s);
    connect(m_categoryBox, &QComboBox::activated, this, [this](int index) {
        if (m_controller && index >= 0)
            m_controller->selectedCategory = m_categoryBox->itemData(index).toString();
    });

    auto *nameEdit = textField(u"restockNameLineEdit"_s, u"제품명을 입력해주세요"_s, u"제품명"_s,
                               m_controller->nameInput);
    auto *dateEdit = textField(u"restockDateLineEdit"_s, u"ex) 단종, 품절, 확인중, 01.01(목)"_s,
                               u"재입고 날짜"_s, m_controller->dateInput);
    auto *nameError = errorLabel(u"restockNameErrorLabel"_s);
    auto *dateError = errorLabel(u"restockDateErrorLabel"_s);
    if (m_controller->nameInput)
        m_controller->nameInput->bindError(nameError);
    if (m_controller->dateInput)
        m_controller->dateInput->bindError(dateError);
    connect(nameEdit, &QLineEdit::returnPressed, this, &RestockBlindAlertDialog::submit);
    connect(dateEdit, &QLineEdit::returnPressed, this, &RestockBlindAlertDialog::submit);

    auto *fields = new QWidget;
    fields->setObjectName(u"restockDialogContentWidget"_s);
    auto *form = new QVBoxLayout(fields);
    form->setContentsMargins(0, 0, 0, 8);
    form->setSpacing(6);
    form->addWidget(fieldLabel(u" 분류"_s, u"restockCategoryLabel"_s, m_categoryBox));
    form->addWidget(m_categoryBox);
    form->addWidget(m_categoryError);
    form->addSpacing(10);
    form->addWidget(fieldLabel(u" 제품명"_s, u"restockNameLabel"_s, nameEdit));
    form->addWidget(nameEdit);
    form->addWidget(nameError);
    form->addSpacing(10);
    form->addWidget(fieldLabel(u" 재입고 날짜"_s, u"restockDateLabel"_s, dateEdit));
    form->addWidget(dateEdit);
    form->addWidget(dateError);
    form->addStretch();

    // Scrolls when the window is too low for the whole form.
    auto *scroll = new FormScrollArea;
    scroll->setObjectName(u"restockDialogScrollArea"_s);
    scroll->setWidget(fields);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(minContentWidth);
    scroll->setMaximumWidth(maxContentWidth);

    auto *closeButton = new QPushButton(u"닫기"_s);
    closeButton->setObjectName(u"restockCloseButton"_s);
    closeButton->setProperty("variant", u"text"_s);
    connect(closeButton, &QPushButton::clicked, this, [] { Navigator::instance().back(); });
    auto *submitButton = new QPushButton(m_editing ? u"수정"_s : u"등록"_s);
    submitButton->setObjectName(u"restockSubmitButton"_s);
    submitButton->setProperty("variant", u"filled"_s);
    connect(submitButton, &QPushButton::clicked, this, &RestockBlindAlertDialog::submit);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(closeButton);
    actions->addWidget(submitButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    layout->addLayout(titleRow);
    layout->addWidget(scroll, 1);
    layout->addLayout(actions);
    setMaximumWidth(maxContentWidth + 48);

    showCategory();
    m_categoryWatch = m_controller->selectedCategory.addNotifier([this] { showCategory(); });
    m_categoryErrorWatch = m_controller->categoryError.addNotifier([this] { showCategory(); });

    nameEdit->setFocus();
}

void RestockBlindAlertDialog::open()
{
    Navigator::instance().showDialog([] { return new RestockBlindAlertDialog; }, false);
}

void RestockBlindAlertDialog::styleCategoryBox()
{
    // The shared field style draws no arrow, and marks errors on text fields only.
    const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
    m_categoryBox->setStyleSheet(
        u"QComboBox#restockCategoryComboBox::down-arrow { image: url(:/restock/arrow_drop_down.svg);"
        " width: 24px; height: 24px; }"
        " QComboBox#restockCategoryComboBox[hasError=\"true\"] { border-bottom: 2px solid %1; }"_s
            .arg(qssColor(scheme.error)));
}

void RestockBlindAlertDialog::showCategory()
{
    if (!m_controller)
        return;
    // A code outside the table (an old row) selects nothing and shows the hint.
    m_categoryBox->setCurrentIndex(m_categoryBox->findData(m_controller->selectedCategory.value()));
    const QString error = m_controller->categoryError.value();
    m_categoryError->setText(error);
    m_categoryError->setVisible(!error.isEmpty());
    if (m_categoryBox->property("hasError").toBool() != !error.isEmpty()) {
        m_categoryBox->setProperty("hasError", !error.isEmpty());
        m_categoryBox->style()->unpolish(m_categoryBox);
        m_categoryBox->style()->polish(m_categoryBox);
    }
}

void RestockBlindAlertDialog::submit()
{
    if (!m_controller)
        return;
    writeThenRefresh(m_controller, m_editing ? m_controller->updateRestockBlind()
                                             : m_controller->insertRestockBlind());
}

void RestockBlindAlertDialog::remove()
{
    if (!m_controller)
        return;
    writeThenRefresh(m_controller, m_controller->deleteRestockBlind());
}
