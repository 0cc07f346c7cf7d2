#include "board_visibility.h"

#include "kit/form_body.h"

using namespace Qt::StringLiterals;

const QList<BoardVisibility> &boardVisibilities()
{
    static const QList<BoardVisibility> table{
        {u"public"_s, u"공개"_s},
        {u"member"_s, u"회원만"_s},
        {u"private"_s, u"비공개"_s},
    };
    return table;
}

QString boardVisibilityLabel(const QString &code)
{
    for (const BoardVisibility &v : boardVisibilities()) {
        if (v.code == code)
            return v.label;
    }
    return {};
}

bool isBoardVisibility(const QString &code)
{
    for (const BoardVisibility &v : boardVisibilities()) {
        if (v.code == code)
            return true;
    }
    return false;
}

QList<ChoiceItem> boardVisibilityItems()
{
    QList<ChoiceItem> items;
    for (const BoardVisibility &v : boardVisibilities())
        items.append({v.label, v.code});
    return items;
}
