/*
 * Runs the address search for as long as the owner lives and, when it returns an address, copies
 * it into the form's post code and road address, then empties and focuses the detail field.
 */
#include "screens/partner/form/partner_address_fill.h"

#include "components/address_search/address_result.h"

#include "kit/state/bound_task.h"
#include "kit/state/focus_handle.h"
#include "kit/state/text_field_state.h"

#include <QWidget>

void searchAddressInto(QObject *owner, PartnerAddressFields fields)
{
    runFor(owner, searchAddress(), [fields](std::optional<AddressResult> result) {
        if (!result)
            return;
        fields.postCode->load(result->zonecode);
        fields.roadAddress->load(result->address());
        // The old detail belongs to the previous address, so it is cleared before focus moves
        // there.
        fields.detailAddress->text = QString();
        fields.detailFocus->requestFocus();
    });
}
