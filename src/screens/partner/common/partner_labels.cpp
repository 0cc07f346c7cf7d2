#include "partner_labels.h"

using namespace Qt::StringLiterals;

const QList<PartnerCodeLabel> &partnerStatusLabels()
{
    static const QList<PartnerCodeLabel> labels{
        {u"active"_s, u"거래중"_s},
        {u"inactive"_s, u"거래중단"_s},
        {u"temporary"_s, u"일회성거래"_s},
    };
    return labels;
}

const QList<PartnerCodeLabel> &partnerStatusChipKinds()
{
    static const QList<PartnerCodeLabel> kinds{
        {u"active"_s, u"primary"_s},
        {u"inactive"_s, u"default"_s},
        {u"temporary"_s, u"default"_s},
    };
    return kinds;
}

const QList<PartnerCodeLabel> &deliveryTypeLabels()
{
    static const QList<PartnerCodeLabel> labels{
        {u"daesin_freight"_s, u"대신화물"_s},
        {u"parcel"_s, u"일반택배"_s},
    };
    return labels;
}

QString labelForCode(const QList<PartnerCodeLabel> &entries, const QString &code)
{
    for (const PartnerCodeLabel &entry : entries)
        if (entry.first == code)
            return entry.second;
    return {};
}

bool hasCode(const QList<PartnerCodeLabel> &entries, const QString &code)
{
    for (const PartnerCodeLabel &entry : entries)
        if (entry.first == code)
            return true;
    return false;
}

QString partnerStatusLabel(const QString &status)
{
    return labelForCode(partnerStatusLabels(), status);
}

QString partnerStatusChipKind(const QString &status)
{
    const QString kind = labelForCode(partnerStatusChipKinds(), status);
    return kind.isNull() ? u"default"_s : kind;
}
