#include "partner_forms.h"

#include "kit/bound_task.h"
#include "kit/navigator.h"

#include <QWidget>

namespace {

PartnerForms::Builder &supplierBuilder()
{
    static PartnerForms::Builder builder;
    return builder;
}

PartnerForms::Builder &guestBuilder()
{
    static PartnerForms::Builder builder;
    return builder;
}

void open(const PartnerForms::Builder &builder)
{
    if (!builder)
        return;
    // The page's result is of no interest: the form refreshes the list itself after a save.
    runDetached(Navigator::instance().push(builder));
}

} // namespace

namespace PartnerForms {

void setSupplierFormBuilder(Builder builder)
{
    supplierBuilder() = std::move(builder);
}

void setGuestFormBuilder(Builder builder)
{
    guestBuilder() = std::move(builder);
}

bool hasSupplierForm()
{
    return bool(supplierBuilder());
}

bool hasGuestForm()
{
    return bool(guestBuilder());
}

void openSupplierForm()
{
    open(supplierBuilder());
}

void openGuestForm()
{
    open(guestBuilder());
}

} // namespace PartnerForms
