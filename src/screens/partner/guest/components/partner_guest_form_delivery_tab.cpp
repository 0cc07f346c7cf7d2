/*
 * Builds the "배송지" tab: receiver name and contact, a delivery-type combo box, then a container
 * holding two parts. One part is the branch picker and the other is the parcel address with its
 * search button. DeliveryPartSwitch watches the controller's deliveryType and shows only the
 * matching part. The branch controller is looked up from the registry when the tab is built.
 */
#include "screens/partner/guest/components/partner_guest_form_delivery_tab.h"

#include "controllers/daesin_branch_controller.h"
#include "screens/partner/guest/components/daesin_branch_picker.h"
#include "screens/partner/form/partner_address_fill.h"
#include "screens/partner/form/partner_form_fields.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/common/partner_labels.h"

#include "kit/widgets/field_binding.h"
#include "kit/state/focus_handle.h"
#include "kit/widgets/form_body.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyNotifier>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A group of fields inside the tab's column, as high as its fields and never scrolling itself.
FormBody *partBody(const QString &part)
{
    // Each part gets its own FormBody under the "guest" prefix, so its fields follow the form's
    // naming.
    auto *body = new FormBody(u"guest"_s, part);
    body->setContentMargins(0, 0, 0, 0);
    // With no scroll bar and a fixed vertical size, the part lets the tab's outer column do the
    // scrolling.
    body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Both the viewport and the content are transparent, so the tab's background shows through.
    body->viewport()->setAutoFillBackground(false);
    body->widget()->setAutoFillBackground(false);
    return body;
}

// Shows the part that belongs to the delivery type; lives with the container.
class DeliveryPartSwitch : public QObject
{
public:
    // Parented to the container, so it is deleted along with the parts it switches.
    DeliveryPartSwitch(QWidget *container, PartnerGuestController *guest, QWidget *daesin, QWidget *parcel)
        : QObject(container), m_guest(guest), m_daesin(daesin), m_parcel(parcel)
    {
        m_watch = std::make_unique<QPropertyNotifier>(guest->deliveryType->value.addNotifier([this] { apply(); }));
        // Drops the notifier once the deliveryType state it watches is gone.
        connect(guest->deliveryType, &QObject::destroyed, this, [this] { m_watch.reset(); });
        // Sets the starting visibility before any change of type.
        apply();
    }

private:
    void apply()
    {
        if (!m_guest)
            return;
        const QString type = m_guest->deliveryType->value.value();
        if (m_daesin)
            m_daesin->setVisible(type == u"daesin_freight"_s);
        if (m_parcel)
            m_parcel->setVisible(type == u"parcel"_s);
    }

    // The QPointers become null once their objects are destroyed, which the checks in apply rely
    // on.
    QPointer<PartnerGuestController> m_guest;
    QPointer<QWidget> m_daesin;
    QPointer<QWidget> m_parcel;
    std::unique_ptr<QPropertyNotifier> m_watch;
};

} // namespace

void PartnerGuestFormDeliveryTab::build(FormBody *body, PartnerGuestController *c)
{
    PartnerFormFields::setUpTab(body);
    // Built when the tab is first shown: the form is on top then, so the branches belong to it.
    auto *branches = Registry::instance().find<DaesinBranchController>();

    body->addLineEdit(u"ReceiverName"_s, u" 수신자명"_s, c->receiverNameText, u"받는사람 이름을 입력해주세요"_s);
    PartnerFormFields::makeContactField(body->addLineEdit(u"ReceiverContact"_s, u" 수신자 연락처"_s,
                                                          c->receiverContactText, u"- 없이 숫자만 입력해주세요"_s));
    body->addComboBox(u"DeliveryType"_s, u" 배송유형"_s, c->deliveryType,
                      deliveryTypeLabels(), u"배송 유형을 선택해주세요"_s);
    // The part that depends on the type comes after the type combo box.
    body->addWidget(buildDelivery(c, branches));
}

QWidget *PartnerGuestFormDeliveryTab::buildDelivery(PartnerGuestController *c, DaesinBranchController *branches)
{
    auto *container = new QWidget;
    container->setObjectName(u"guestDeliveryPartWidget"_s);
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FormBody *daesin = partBody(u"Daesin"_s);
    // No text state is bound here: the picker owns the text and stores the choice in daesinBranch.
    QLineEdit *picker = daesin->addLineEdit(u"DaesinBranch"_s, u" 대신화물 영업소"_s, nullptr,
                                            u"대신화물 영업소를 선택해주세요"_s);
    // The error mark and the error label both follow daesinBranchError.
    FieldBinding::bindErrorMark(picker, c->daesinBranchError, c);
    // The label is bound only if the body created one under that name.
    if (auto *error = daesin->findChild<QLabel *>(u"guestDaesinBranchErrorLabel"_s))
        FieldBinding::bindErrorLabel(error, c->daesinBranchError, c);
    // Not kept in a variable: the picker is a child of the line edit and lives as long as it does.
    new DaesinBranchPicker(picker, c, branches);

    FormBody *parcel = partBody(u"Parcel"_s);
    QPushButton *search = PartnerFormFields::searchButton(u"주소 검색"_s, u"guestParcelAddressSearchButton"_s);
    // The post code and road address are read-only and can only be filled through the search.
    parcel->addLineEdit(u"ParcelPostCode"_s, u" 배송지"_s, c->parcelPostCodeText, u"우편번호"_s, search)
        ->setReadOnly(true);
    parcel->addLineEdit(u"ParcelRoadAddress"_s, QString(), c->parcelRoadAddressText, u"도로명 주소"_s)
        ->setReadOnly(true);
    QLineEdit *detail = parcel->addLineEdit(u"ParcelDetailAddress"_s, QString(), c->parcelDetailAddressText,
                                            u"상세 주소를 입력해주세요"_s);
    detail->setAccessibleName(u"배송지 상세 주소"_s);
    // The focus handle lets the search move the cursor to the detail address.
    c->parcelDetailAddressFocus->attach(detail);
    // The connection ends with the controller.
    QObject::connect(search, &QPushButton::clicked, c, [c] {
        // The search fills the three parcel texts and is given the detail field's focus handle.
        searchAddressInto(c, {c->parcelPostCodeText, c->parcelRoadAddressText, c->parcelDetailAddressText,
                              c->parcelDetailAddressFocus});
    });

    layout->addWidget(daesin);
    layout->addWidget(parcel);
    // Created after both parts exist, so its first apply can hide one of them.
    new DeliveryPartSwitch(container, c, daesin, parcel);
    return container;
}
