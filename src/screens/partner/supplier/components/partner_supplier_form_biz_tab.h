#pragma once

class FormBody;
class PartnerSupplierController;

// The supplier form's "사업자" tab: status, lookup (the supplier flow: a number already stored
// is refused), business fields, business-place address and tax-invoice e-mail.
class PartnerSupplierFormBizTab
{
public:
    static void build(FormBody *body, PartnerSupplierController *controller);
};
