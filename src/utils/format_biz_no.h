#pragma once

#include <QString>
#include <QVariant>

// Ten digits as 123-45-67890; anything else as its bare digits.
QString formatBizNo(const QVariant &value);
