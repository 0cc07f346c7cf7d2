/*
 * Sets up the board destination as a tabbed screen with a notice tab and an FAQ tab, each tied to
 * its controller from the registry. Each tab gets refresh, export and add actions. Refresh fetches
 * the controller's list again, export asks the tab for its sheet, and add clears the controller's
 * current item before opening the form: a pushed route for notices, a dialog for FAQs.
 */
#include "screens/board/board_screen.h"

#include "screens/board/faq/board_faq_alert_dialog.h"
#include "screens/board/faq/controller/board_faq_controller.h"
#include "screens/board/faq/board_faq_tab.h"
#include "screens/board/notice/controller/board_notice_controller.h"
#include "screens/board/notice/board_notice_form.h"
#include "screens/board/notice/board_notice_tab.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"

using namespace Qt::StringLiterals;

BoardScreen::BoardScreen(QWidget *parent) : TabbedScreen(u"게시판"_s, u"board"_s, parent)
{
    // The first lookups build the controllers, notices first; each starts reading its list.
    auto *notices = Registry::instance().find<BoardNoticeController>();
    auto *faqs = Registry::instance().find<BoardFaqController>();
    auto *noticeTab = new BoardNoticeTab;
    auto *faqTab = new BoardFaqTab;
    addTab(ScreenTab(u"공지사항"_s, noticeTab, notices)
               .withRefresh(u"boardNoticeRefreshButton"_s, [notices] { return notices->fetchNoticeList(); })
               .withExport(u"boardNoticeExportButton"_s, [noticeTab] { return noticeTab->exportSheet(); })
               .withAdd(u"공지사항"_s, u"boardNoticeAddButton"_s, [notices] {
                   // The current notice is cleared before the form route is pushed, so the form
                   // starts with no selected notice.
                   notices->clearNotice();
                   runDetached(Navigator::instance().pushNamed(boardNoticeFormRoute.toString()));
               }));
    addTab(ScreenTab(u"자주묻는질문"_s, faqTab, faqs)
               .withRefresh(u"boardFaqRefreshButton"_s, [faqs] { return faqs->fetchFaqList(); })
               .withExport(u"boardFaqExportButton"_s, [faqTab] { return faqTab->exportSheet(); })
               .withAdd(u"자주묻는질문"_s, u"boardFaqAddButton"_s, [faqs] {
                   faqs->clearFaq();
                   // FAQs follow the same order: the controller is cleared first, and the dialog
                   // reads isEditing from it while it is built.
                   BoardFaqAlertDialog::open();
               }));
}
