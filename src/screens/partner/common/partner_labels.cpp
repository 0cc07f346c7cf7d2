/*
 * Holds the partner screens' code-to-text tables; each is built once as a function-local static
 * and returned by reference, so callers share one instance.
 */
#include "screens/partner/common/partner_labels.h"

using namespace Qt::StringLiterals;

const ChoiceLabels &partnerStatusLabels()
{
    static const ChoiceLabels labels{
        {u"active"_s, u"거래중"_s},
        {u"inactive"_s, u"거래중단"_s},
        {u"temporary"_s, u"일회성거래"_s},
    };
    return labels;
}

const ChoiceLabels &partnerStatusChipKinds()
{
    static const ChoiceLabels kinds{
        {u"active"_s, u"primary"_s},
        {u"inactive"_s, u"default"_s},
        {u"temporary"_s, u"default"_s},
    };
    return kinds;
}

const ChoiceLabels &deliveryTypeLabels()
{
    static const ChoiceLabels labels{
        {u"daesin_freight"_s, u"대신화물"_s},
        {u"parcel"_s, u"일반택배"_s},
    };
    return labels;
}

QString partnerStatusChipKind(const QString &status)
{
    const QString kind = partnerStatusChipKinds().label(status);
    // A null kind, as for a status missing from the table, becomes "default"; "archived" thus
    // draws a grey chip.
    return kind.isNull() ? u"default"_s : kind;
}
