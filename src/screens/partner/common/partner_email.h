#pragma once

#include <QString>

// The partner forms' e-mail test: the whole text must match, case-sensitively. White space in
// the local part is refused in any script (as \s of the browsers' pattern engines).
bool isPartnerEmail(const QString &text);
