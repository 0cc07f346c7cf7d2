#pragma once

#include <QString>

// Date picker: the header date at size 18, semi-bold.
QString datePickerTheme(const QString &mode);
