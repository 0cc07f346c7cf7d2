#pragma once

#include "kit/state/choice_labels.h"

// active "거래중", inactive "거래중단", temporary "일회성거래".
const ChoiceLabels &partnerStatusLabels();
// The chip kind of each status: "primary" for active, "default" for the others.
const ChoiceLabels &partnerStatusChipKinds();
// daesin_freight "대신화물", parcel "일반택배".
const ChoiceLabels &deliveryTypeLabels();

// "default" for an unknown status, so a stray value still draws a grey chip.
QString partnerStatusChipKind(const QString &status);
