#pragma once

#include <QString>

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). Returns false for
// invalid input; on success `out` holds the text, a leading byte order mark included.
bool decodeUtf8(const char *data, qsizetype size, QString &out);
bool isValidUtf8(const char *data, qsizetype size);
