/*
 * Holds the single table of notice visibility codes and their labels.
 */
#include "screens/board/notice/controller/board_visibility.h"

using namespace Qt::StringLiterals;

const ChoiceLabels &boardVisibilities()
{
    // A function-local static built on the first call; every caller gets the same object.
    static const ChoiceLabels table{
        {u"public"_s, u"공개"_s},
        {u"member"_s, u"회원만"_s},
        {u"private"_s, u"비공개"_s},
    };
    return table;
}
