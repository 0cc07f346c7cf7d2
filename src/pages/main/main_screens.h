#pragma once

#include "kit/widgets/navigator.h"

class QWidget;

// The screen of rail destination `index`, built anew on every call.
QWidget *buildMainScreen(int index);
