#pragma once

class DaesinBranchController;
class FormBody;
class PartnerGuestController;
class QWidget;

// The guest form's "배송지" tab: receiver, delivery type and the part that depends on it (the
// branch picker for "대신화물", the parcel address for "일반택배", nothing otherwise). Building
// it looks the branch controller up, which starts loading the branches.
class PartnerGuestFormDeliveryTab
{
public:
    static void build(FormBody *body, PartnerGuestController *controller);

    // The type-dependent part; switching the type only shows the other part, the hidden one
    // keeps its values.
    static QWidget *buildDelivery(PartnerGuestController *controller, DaesinBranchController *branches);
};
