#pragma once

#include "kit/state/choice_labels.h"

// blind "블라인드", curtain "커튼".
const ChoiceLabels &productKinds();
// blackout "암막", sheer "쉬폰", linen "린넨", etc "기타". Blind categories are the restock
// schedule's (blindCategories()).
const ChoiceLabels &curtainCategories();
// The categories of a kind: blindCategories() or curtainCategories(); curtain's for anything else.
const ChoiceLabels &productCategories(const QString &kind);
// sqm "㎡", m "m", ea "개".
const ChoiceLabels &productUnits();
// selling "판매중", paused "일시중단", discontinued "단종".
const ChoiceLabels &productStatuses();
// The chip kind of a status: "primary" while selling, "default" otherwise (as the partner chips).
QString productStatusChipKind(const QString &status);

QString productKindBlind();
QString productKindCurtain();
QString productUnitPiece();
QString productStatusSelling();
