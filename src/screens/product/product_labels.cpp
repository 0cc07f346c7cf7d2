/*
 * Maps the stored codes of products (kind, curtain category, unit, status) to the Korean labels
 * shown in tables and forms. Each list is a function-local static built on first call and shared
 * by every caller. Blind categories come from the restock schedule's list, so both screens label
 * them alike.
 */
#include "screens/product/product_labels.h"

#include "screens/restock/blind/controller/blind_categories.h"

using namespace Qt::StringLiterals;

QString productKindBlind() { return u"blind"_s; }
QString productKindCurtain() { return u"curtain"_s; }
QString productUnitPiece() { return u"ea"_s; }
QString productStatusSelling() { return u"selling"_s; }

const ChoiceLabels &productKinds()
{
    static const ChoiceLabels kinds{{u"blind"_s, u"블라인드"_s}, {u"curtain"_s, u"커튼"_s}};
    return kinds;
}

const ChoiceLabels &curtainCategories()
{
    static const ChoiceLabels categories{
        {u"blackout"_s, u"암막"_s},
        {u"sheer"_s, u"쉬폰"_s},
        {u"linen"_s, u"린넨"_s},
        {u"etc"_s, u"기타"_s},
    };
    return categories;
}

const ChoiceLabels &productCategories(const QString &kind)
{
    // Only the exact code "blind" picks the blind list; "curtain", an empty kind and any unknown
    // value all get the curtain categories.
    return kind == productKindBlind() ? blindCategories() : curtainCategories();
}

const ChoiceLabels &productUnits()
{
    static const ChoiceLabels units{{u"sqm"_s, u"㎡"_s}, {u"m"_s, u"m"_s}, {u"ea"_s, u"개"_s}};
    return units;
}

const ChoiceLabels &productStatuses()
{
    static const ChoiceLabels statuses{
        {u"selling"_s, u"판매중"_s},
        {u"paused"_s, u"일시중단"_s},
        {u"discontinued"_s, u"단종"_s},
    };
    return statuses;
}

QString productStatusChipKind(const QString &status)
{
    // Only "selling" gets the highlighted chip; paused, discontinued, empty and unknown statuses
    // all get "default".
    return status == productStatusSelling() ? u"primary"_s : u"default"_s;
}
