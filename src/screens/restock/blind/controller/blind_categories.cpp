/*
 * Holds the blind category codes with their Korean labels in one static list, built on the first
 * call and shared by every caller; the product screen's blind categories use it too.
 */
#include "screens/restock/blind/controller/blind_categories.h"

using namespace Qt::StringLiterals;

const ChoiceLabels &blindCategories()
{
    static const ChoiceLabels categories{
        {u"combi"_s, u"콤비"_s},
        {u"roll"_s, u"롤스크린"_s},
        {u"sunscreen"_s, u"썬스크린"_s},
        {u"wood"_s, u"우드"_s},
        {u"triple"_s, u"트리플"_s},
        {u"aluminum"_s, u"알루미늄"_s},
        {u"honeycomb"_s, u"허니콤"_s},
        {u"vertical"_s, u"버티컬"_s},
        {u"roman"_s, u"로만"_s},
        {u"arad"_s, u"아라드"_s},
        {u"leather"_s, u"우드(가죽)"_s},
    };
    return categories;
}
