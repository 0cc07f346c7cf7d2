#pragma once

class FormBody;
class PartnerGuestController;

// The guest form's "사업자" tab: as the supplier's, with the guest lookup flow (a number that
// another guest already has is looked up after asking).
class PartnerGuestFormBizTab
{
public:
    static void build(FormBody *body, PartnerGuestController *controller);
};
