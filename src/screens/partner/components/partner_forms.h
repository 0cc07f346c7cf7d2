#pragma once

#include <functional>

class QWidget;

// The pages that add and edit suppliers and guests. The list tabs and the partner screen open
// them through here, so they do not depend on the form pages; the form library registers its
// builders once. Until a builder is registered, opening does nothing.
namespace PartnerForms {
using Builder = std::function<QWidget *()>;

void setSupplierFormBuilder(Builder builder);
void setGuestFormBuilder(Builder builder);
bool hasSupplierForm();
bool hasGuestForm();
// Pushes the form as a new page over the main page; does not wait for it to close.
void openSupplierForm();
void openGuestForm();
} // namespace PartnerForms
