#pragma once

#include <QString>
#include <QVariant>

// A Korean telephone number with hyphens by its prefix and length (010-1234-5678,
// 02-123-4567, 031-123-4567, 1234-5678); a length that fits no form stays bare digits.
QString formatContact(const QVariant &value);
