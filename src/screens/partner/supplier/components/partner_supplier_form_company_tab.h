#pragma once

class FormBody;
class PartnerSupplierController;

// The supplier form's "회사" tab: the company's numbers, e-mail and memo.
class PartnerSupplierFormCompanyTab
{
public:
    static void build(FormBody *body, PartnerSupplierController *controller);
};
