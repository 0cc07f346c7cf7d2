#include "board_screen.h"

#include "board_faq_alert_dialog.h"
#include "board_faq_controller.h"
#include "board_faq_tab.h"
#include "board_notice_controller.h"
#include "board_notice_form.h"
#include "board_notice_tab.h"

#include "kit/bound_task.h"
#include "kit/navigator.h"
#include "kit/registry.h"

using namespace Qt::StringLiterals;

BoardScreen::BoardScreen(QWidget *parent) : TabbedScreen(u"게시판"_s, u"board"_s, parent)
{
    // The first lookups build the controllers, notices first; each starts reading its list.
    auto *notices = Registry::instance().find<BoardNoticeController>();
    auto *faqs = Registry::instance().find<BoardFaqController>();
    addTab({
        .label = u"공지사항"_s,
        .page = new BoardNoticeTab,
        .owner = notices,
        .actions = {refreshAction(u"boardNoticeRefreshButton"_s, [notices] { return notices->fetchNoticeList(); })},
        .addText = u"공지사항"_s,
        .addObjectName = u"boardNoticeAddButton"_s,
        .onAdd =
            [notices] {
                notices->clearNotice();
                runDetached(Navigator::instance().push([] { return new BoardNoticeForm; }));
            },
    });
    addTab({
        .label = u"자주묻는질문"_s,
        .page = new BoardFaqTab,
        .owner = faqs,
        .actions = {refreshAction(u"boardFaqRefreshButton"_s, [faqs] { return faqs->fetchFaqList(); })},
        .addText = u"자주묻는질문"_s,
        .addObjectName = u"boardFaqAddButton"_s,
        .onAdd =
            [faqs] {
                faqs->clearFaq();
                BoardFaqAlertDialog::open();
            },
    });
}
