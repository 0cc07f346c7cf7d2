/*
 * Checks the notice form's inputs in a fixed order and builds the row only when all of them pass.
 */
#include "board_notice_input.h"

#include "board_visibility.h"

using namespace Qt::StringLiterals;

BoardNoticeInputCheck checkBoardNoticeInput(bool isFixed, const QString &visibility,
                                            const QString &date, const QString &title,
                                            const QString &content)
{
    BoardNoticeInputCheck check;
    const QString cleanDate = date.trimmed();
    const QString cleanTitle = title.trimmed();
    const QString cleanContent = content.trimmed();
    // The else-if chain sets one error at most: an unknown visibility with an empty title reports
    // only the visibility. Visibility is matched untrimmed, while texts are trimmed, so a title of
    // "  " counts as empty.
    if (!boardVisibilities().contains(visibility))
        check.visibilityError = u"분류를 선택해주세요."_s;
    else if (cleanDate.isEmpty())
        check.dateError = u"날짜를 선택해주세요"_s;
    else if (cleanTitle.isEmpty())
        check.titleError = u"제목을 입력해주세요"_s;
    else if (cleanContent.isEmpty())
        check.contentError = u"내용을 입력해주세요"_s;
    else
        check.record = QVariantMap{{u"isFixed"_s, isFixed},
                                   {u"visibility"_s, visibility},
                                   {u"date"_s, cleanDate},
                                   {u"title"_s, cleanTitle},
                                   {u"content"_s, cleanContent}};
    return check;
}
