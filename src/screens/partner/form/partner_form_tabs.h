#pragma once

class FormBody;
class PartnerGuestController;
class PartnerSupplierController;

// The "사업자" and "회사" tabs of the two partner forms. "사업자": status, lookup (a supplier's
// number already stored is refused; another guest's is looked up after asking), business
// fields, business-place address and tax-invoice e-mail. "회사": the company's numbers, e-mail
// and memo, for guests after the contact person.
struct PartnerSupplierFormBizTab
{
    static void build(FormBody *body, PartnerSupplierController *controller);
};

struct PartnerSupplierFormCompanyTab
{
    static void build(FormBody *body, PartnerSupplierController *controller);
};

struct PartnerGuestFormBizTab
{
    static void build(FormBody *body, PartnerGuestController *controller);
};

struct PartnerGuestFormCompanyTab
{
    static void build(FormBody *body, PartnerGuestController *controller);
};
