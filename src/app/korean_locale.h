#pragma once

// Korean as the only locale, with Qt's own Korean texts for its standard controls.
// False when Qt's Korean translations are not installed (the program runs on regardless).
bool installKoreanLocale();
