#pragma once

#include "kit/state/choice_labels.h"

// Visibility codes of notices and FAQs, in the order the forms offer them: public "공개",
// member "회원만", private "비공개". The board stores and shows the code; it hides nothing by it.
const ChoiceLabels &boardVisibilities();
