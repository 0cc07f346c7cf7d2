/*
 * Builds a small dialog asking whether to go on with a business number that is already stored. Its
 * two buttons close it through the Navigator with a bool, and ask turns whatever value comes back
 * into a plain yes or no.
 */
#include "screens/partner/common/partner_biz_confirm_dialog.h"

#include "kit/widgets/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PartnerBizConfirmDialog::PartnerBizConfirmDialog(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"partnerBizConfirmDialog"_s);
    setAccessibleName(u"사업자 조회"_s);

    auto *title = new QLabel(u"사업자 조회"_s);
    title->setObjectName(u"partnerBizConfirmTitleLabel"_s);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto *message = new QLabel(u"이미 등록된 사업자 번호입니다. 그래도 조회하시겠습니까?"_s);
    message->setObjectName(u"partnerBizConfirmMessageLabel"_s);
    message->setWordWrap(true);

    auto *noButton = new QPushButton(u"아니오"_s);
    noButton->setObjectName(u"partnerBizConfirmNoButton"_s);
    noButton->setProperty("variant", u"text"_s);
    auto *yesButton = new QPushButton(u"예"_s);
    yesButton->setObjectName(u"partnerBizConfirmYesButton"_s);
    yesButton->setProperty("variant", u"text"_s);
    // Each button closes the dialog by going back with a bool, which is the value ask inspects.
    connect(noButton, &QPushButton::clicked, this, [] { Navigator::instance().back(QVariant(false)); });
    connect(yesButton, &QPushButton::clicked, this, [] { Navigator::instance().back(QVariant(true)); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(noButton);
    buttons->addWidget(yesButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addLayout(buttons);
}

QSize PartnerBizConfirmDialog::sizeHint() const
{
    // The width is fixed at 400, while the layout still decides the height needed by the wrapped
    // message.
    return {400, QWidget::sizeHint().height()};
}

QCoro::Task<bool> PartnerBizConfirmDialog::ask()
{
    // A builder is passed instead of a widget, so the Navigator creates the dialog itself.
    const PageBuilder builder = [] { return new PartnerBizConfirmDialog; };
    const QVariant answer = co_await Navigator::instance().showDialog(builder, true);
    // Anything but a bool true counts as no, including the empty value returned when the dialog is
    // closed without a button.
    const bool yes = answer.typeId() == QMetaType::Bool && answer.toBool();
    co_return yes;
}
