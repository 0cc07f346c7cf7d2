#pragma once

class FormBody;
class PartnerGuestController;

// The guest form's "회사" tab: the contact person, then the company's numbers, e-mail and memo.
class PartnerGuestFormCompanyTab
{
public:
    static void build(FormBody *body, PartnerGuestController *controller);
};
