/*
 * Tests an e-mail address against one pattern, compiled once on the first call and reused.
 */
#include "screens/partner/common/partner_email.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool isPartnerEmail(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(
            uR"((([^<>()[\]\\.,;:\s@\"]+(\.[^<>()[\]\\.,;:\s@\"]+)*)|(\".+\"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,})))"_s),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).hasMatch();
}
