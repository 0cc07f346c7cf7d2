/*
 * Shows the controller's notices as cards. The list is rebuilt each time the noticeList property
 * changes, and each rebuild also refreshes the export table with one row per notice. Clicking a
 * card fetches that notice by id through the controller and opens the form route only if it was
 * found. While a fetch is running, m_opening ignores further clicks.
 */
#include "screens/board/notice/board_notice_tab.h"

#include "screens/board/notice/controller/board_notice_controller.h"
#include "screens/board/notice/board_notice_form.h"
#include "screens/board/notice/controller/board_visibility.h"
#include "screens/board/notice/notice.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/card_list_row.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One notice as a clickable list row: leading visibility label, title and dimmed date.
CardListRow *noticeRow(const Notice &notice, QWidget *parent)
{
    // The pin prefix marks fixed notices and is shared by the row's text and its title label.
    const QString title = (notice.isFixed ? u"📌 "_s : QString()) + notice.title;
    const QString date = notice.date;
    auto *row = new CardListRow(u"noticeRowButton"_s, title, 8, parent);
    row->setAccessibleDescription(date);
    row->addLeading(u"noticeVisibilityLabel"_s,
                    boardVisibilities().label(notice.visibility));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel = row->newLabel(u"noticeTitleLabel"_s, title, 16);
    titleLabel->setWordWrap(true);
    QLabel *dateLabel = row->newLabel(u"noticeDateLabel"_s, date);
    QColor dim = colorScheme(ThemeMode::instance().mode()).onSurface;
    // The date is drawn in onSurface at 54% alpha, written into the style sheet as rgba.
    dim.setAlphaF(0.54f);
    dateLabel->setStyleSheet(u"color: rgba(%1, %2, %3, %4);"_s.arg(dim.red())
                                 .arg(dim.green())
                                 .arg(dim.blue())
                                 .arg(dim.alphaF()));
    texts->addWidget(titleLabel);
    texts->addWidget(dateLabel);
    row->rowLayout()->addLayout(texts, 1);
    return row;
}

} // namespace

BoardNoticeTab::BoardNoticeTab(QWidget *parent)
    // Room for the floating button below the last card.
    : CardListTab(u"notice"_s, u"데이터가 없습니다."_s, cardWidth, 64, parent),
      m_controller(Registry::instance().find<BoardNoticeController>())
{
    setObjectName(u"boardNoticeTab"_s);
    // The notifier stays alive in m_listWatch so that rebuilds keep firing. The direct call shows
    // the current value.
    m_listWatch = m_controller->noticeList.addNotifier([this] { rebuild(); });
    rebuild();
}

void BoardNoticeTab::rebuild()
{
    QList<QWidget *> cards;
    QList<QStringList> rows;
    // Without a controller, both the cards and the export rows come out empty.
    const QList<QVariantMap> notices =
        m_controller ? m_controller->noticeList.value() : QList<QVariantMap>();
    for (const QVariantMap &stored : notices) {
        // Rows are shown as stored, whatever their columns hold.
        const Notice notice = Notice::fromRow(stored);
        // Export columns follow the header order given below, with an empty cell for unpinned
        // notices.
        rows.append({boardVisibilities().label(notice.visibility), notice.title,
                     notice.isFixed ? u"고정"_s : QString(), notice.date});
        QFrame *card = newCard(u"noticeCard"_s);
        CardListRow *row = noticeRow(notice, card);
        // The id is captured per card, so a click fetches that notice.
        const qint64 id = notice.id.toLongLong();
        connect(row, &QAbstractButton::clicked, this, [this, id] { open(id); });
        card->layout()->addWidget(row);
        cards << card;
    }
    setExportTable(u"공지사항"_s, {u"분류"_s, u"제목"_s, u"고정"_s, u"날짜"_s}, rows);
    setCards(cards);
}

void BoardNoticeTab::open(qint64 id)
{
    // A second click during a fetch is ignored, and so is any click once the controller is gone.
    if (!m_controller || m_opening)
        return;
    m_opening = true;
    // The form opens only when the notice could be read; the controller has said why otherwise.
    runFor(this, m_controller->fetchNotice(id), [this](bool found) {
        // The flag is cleared before the result is checked, so a failed read still lets the next
        // click try again.
        m_opening = false;
        if (found)
            runDetached(Navigator::instance().pushNamed(boardNoticeFormRoute.toString()));
    });
}
