#pragma once

#include "kit/state/choice_labels.h"

// Every blind category: the code stored in restocks.category and the label shown to the user,
// in the order the restock dialog offers them.
const ChoiceLabels &blindCategories();
