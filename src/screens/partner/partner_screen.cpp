#include "partner_screen.h"

#include "partner_forms.h"
#include "partner_guest_controller.h"
#include "partner_guest_tab.h"
#include "partner_supplier_controller.h"
#include "partner_supplier_tab.h"

#include "kit/registry.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

QWidget *memberPlaceholder()
{
    auto *label = new QLabel(u"준비중입니다"_s);
    label->setObjectName(u"partnerMemberLabel"_s);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(20);
    label->setFont(font);
    return label;
}

} // namespace

PartnerScreen::PartnerScreen(QWidget *parent)
    : TabbedScreen(u"거래처"_s, u"partner"_s, parent),
      // The first lookups build the controllers, which start reading their lists.
      m_guests(Registry::instance().find<PartnerGuestController>()),
      m_suppliers(Registry::instance().find<PartnerSupplierController>())
{
    addTab({.label = u"회원"_s, .page = memberPlaceholder()});

    PartnerGuestController *guests = m_guests;
    addTab({
        .label = u"비회원"_s,
        .page = new PartnerGuestTab,
        .owner = guests,
        .actions = {refreshAction(u"partnerGuestRefreshButton"_s, [guests] { return guests->fetchGuestList(); })},
        .addText = u"비회원"_s,
        .addObjectName = u"partnerGuestAddButton"_s,
        .onAdd =
            [guests] {
                guests->clearGuest();
                PartnerForms::openGuestForm();
            },
    });

    PartnerSupplierController *suppliers = m_suppliers;
    addTab({
        .label = u"공장"_s,
        .page = new PartnerSupplierTab,
        .owner = suppliers,
        .actions = {refreshAction(u"partnerSupplierRefreshButton"_s,
                                  [suppliers] { return suppliers->fetchSupplierList(); })},
        .addText = u"공장"_s,
        .addObjectName = u"partnerSupplierAddButton"_s,
        .onAdd =
            [suppliers] {
                suppliers->clearSupplier();
                PartnerForms::openSupplierForm();
            },
    });
}
