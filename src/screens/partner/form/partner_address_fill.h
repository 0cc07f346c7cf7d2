#pragma once

#include "kit/state/focus_handle.h"
#include "kit/state/text_field_state.h"

#include <QWidget>

// The fields an address search fills: post code and road address (the parcel address where
// the place has none) from the result, the detail
// address emptied and focused, the two errors cleared.
struct PartnerAddressFields
{
    TextFieldState *postCode;
    TextFieldState *roadAddress;
    TextFieldState *detailAddress;
    FocusHandle *detailFocus;
};

// Opens the address search page and, when it closes with an address and the owner (the
// controller that owns the fields) still lives, fills the fields. Closing it without one
// changes nothing.
void searchAddressInto(QObject *owner, PartnerAddressFields fields);
