#include "partner_address_fill.h"

#include "address_result.h"

#include "kit/bound_task.h"
#include "kit/focus_handle.h"
#include "kit/text_field_state.h"

#include <QWidget>

void searchAddressInto(QObject *owner, PartnerAddressFields fields)
{
    runFor(owner, searchAddress(), [fields](std::optional<AddressResult> result) {
        if (!result || !fields.postCode || !fields.roadAddress || !fields.detailAddress)
            return;
        fields.postCode->text = result->zonecode;
        fields.postCode->clearError();
        fields.roadAddress->text = result->roadAddress;
        fields.roadAddress->clearError();
        fields.detailAddress->text = QString();
        if (fields.detailFocus)
            fields.detailFocus->requestFocus();
    });
}
