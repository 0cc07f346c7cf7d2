/*
 * Builds the FAQ tab's card list from the controller's faqList, rebuilding every card each time
 * that list changes. Each card is a checkable header plus an answer body that is shown only while
 * the row is open. Open state is kept per FAQ id in m_expansionControllers, so it survives
 * rebuilds for rows still listed. A header click goes through setExpanded, which closes the
 * previously opened row, and then applyExpansion pushes the state onto every body and header. The
 * edit button loads the listed row into the controller and then opens the FAQ dialog.
 */
#include "screens/board/faq/board_faq_tab.h"

#include "screens/board/faq/board_faq_alert_dialog.h"
#include "screens/board/faq/controller/board_faq_controller.h"
#include "screens/board/notice/controller/board_visibility.h"
#include "screens/board/faq/faq.h"

#include "kit/widgets/card_list_row.h"
#include "kit/state/registry.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/divider.h"
#include "ui/svg_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The always-visible part of a FAQ row: visibility, "Qn. question", an open/closed mark.
CardListRow *faqHeader(const QString &leading, const QString &title, QWidget *parent)
{
    // The header is checkable so its checked state can mirror the open state that applyExpansion
    // sets.
    auto *header = new CardListRow(u"faqRowButton"_s, title, 12, parent);
    header->setCheckable(true);
    header->addLeading(u"faqVisibilityLabel"_s, leading);
    QLabel *titleLabel = header->newLabel(u"faqTitleLabel"_s, title, 16);
    titleLabel->setWordWrap(true);
    header->rowLayout()->addWidget(titleLabel, 1);
    QLabel *mark = header->newLabel(u"faqExpandMarkLabel"_s, u"▼"_s);
    header->rowLayout()->addWidget(mark);
    // toggled fires for user clicks and for setChecked calls from applyExpansion alike, so the
    // mark follows both.
    QObject::connect(header, &QAbstractButton::toggled, mark,
                     [mark](bool open) { mark->setText(open ? u"▲"_s : u"▼"_s); });
    return header;
}

QToolButton *editButton(QWidget *parent)
{
    // The colors come from the theme mode that is current when the button is built.
    const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
    auto *button = new QToolButton(parent);
    button->setObjectName(u"faqEditButton"_s);
    button->setAccessibleName(u"수정"_s);
    button->setToolTip(u"수정"_s);
    button->setIcon(svgIcon(u":/board/edit.svg"_s, scheme.primary));
    button->setIconSize(QSize(16, 16));
    button->setMinimumSize(28, 28);
    button->setCursor(Qt::PointingHandCursor);
    // The round background is the primary color at 16% opacity; alphaF() is written into the
    // rgba() as a fraction, e.g. 0.16.
    QColor tonal = scheme.primary;
    tonal.setAlphaF(0.16f);
    button->setStyleSheet(u"QToolButton { background: rgba(%1, %2, %3, %4); border: none;"
                          " border-radius: 14px; }"_s.arg(tonal.red())
                              .arg(tonal.green())
                              .arg(tonal.blue())
                              .arg(tonal.alphaF()));
    return button;
}

} // namespace

// The controller is looked up once in the Registry. m_listWatch holds the notifier that reruns
// rebuild on every faqList change, and the explicit rebuild fills the tab with the list as it is
// now.
BoardFaqTab::BoardFaqTab(QWidget *parent)
    : CardListTab(u"faq"_s, u"데이터가 없습니다"_s, cardWidth, 64, parent),
      m_controller(Registry::instance().find<BoardFaqController>())
{
    setObjectName(u"boardFaqTab"_s);
    m_listWatch = m_controller->faqList.addNotifier([this] { rebuild(); });
    rebuild();
}

void BoardFaqTab::rebuild()
{
    // The old cards go away in setCards, so the body and header pointers of the previous build are
    // dropped first.
    m_bodies.clear();
    m_headers.clear();
    const QList<QVariantMap> faqs =
        m_controller ? m_controller->faqList.value() : QList<QVariantMap>();
    // Stale ids are dropped before the loop, so only listed ids keep an open state.
    forgetUnlisted(faqs);

    QList<QWidget *> cards;
    QList<QStringList> rows;
    for (int i = 0; i < faqs.size(); ++i) {
        const QVariantMap row = faqs.at(i);
        const Faq faq = Faq::fromRow(row);
        // Export rows hold the visibility label, the 1-based position, the question and the
        // answer, in the column order given to setExportTable.
        rows.append({boardVisibilities().label(faq.visibility), QString::number(i + 1), faq.question, faq.answer});
        const qint64 id = faq.id.toLongLong();
        // A new id starts closed, while an id seen before keeps its state.
        if (!m_expansionControllers.contains(id))
            m_expansionControllers.insert(id, false);
        QFrame *card = newCard(u"faqCard"_s);
        // The number is the position in the list, not the sort number.
        CardListRow *header =
            faqHeader(boardVisibilities().label(faq.visibility), u"Q%1. "_s.arg(i + 1) + faq.question, card);
        card->layout()->addWidget(header);
        QWidget *body = answerBody(row, faq.answer, card);
        card->layout()->addWidget(body);
        // Only clicked changes the stored state; its bool is the header's new checked state, so
        // true means the user opened the row.
        connect(header, &QAbstractButton::clicked, this,
                [this, id](bool open) { setExpanded(id, open); });
        m_bodies.insert(id, body);
        m_headers.insert(id, header);
        cards << card;
    }
    setExportTable(u"자주묻는질문"_s, {u"분류"_s, u"순서"_s, u"질문"_s, u"답변"_s}, rows);
    setCards(cards);
    // Runs after setCards so the freshly built widgets show the kept open states.
    applyExpansion();
}

void BoardFaqTab::forgetUnlisted(const QList<QVariantMap> &faqs)
{
    // Rows that are gone are forgotten; the others keep their open state.
    QSet<qint64> listed;
    for (const QVariantMap &faq : faqs)
        listed.insert(Faq::fromRow(faq).id.toLongLong());
    // erase returns the next iterator, which keeps the loop valid while it removes entries.
    for (auto it = m_expansionControllers.begin(); it != m_expansionControllers.end();) {
        if (listed.contains(it.key()))
            ++it;
        else
            it = m_expansionControllers.erase(it);
    }
    // The last opened id is cleared too when its row is no longer listed.
    if (m_expandedFaqId && !listed.contains(*m_expandedFaqId))
        m_expandedFaqId.reset();
}

// Shown while the row is open: a divider, the answer and the edit button at the right.
QWidget *BoardFaqTab::answerBody(const QVariantMap &row, const QString &answerText, QWidget *card)
{
    auto *body = new QWidget(card);
    body->setObjectName(u"faqAnswerBody"_s);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(new Divider(Qt::Horizontal, 0, body));
    auto *answer = new QLabel(answerText, body);
    answer->setObjectName(u"faqAnswerLabel"_s);
    answer->setTextFormat(Qt::PlainText);
    answer->setWordWrap(true);
    answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = answer->font();
    font.setPixelSize(16);
    answer->setFont(font);
    answer->setContentsMargins(16, 8, 16, 0);
    bodyLayout->addWidget(answer);
    auto *editRow = new QHBoxLayout;
    editRow->setContentsMargins(16, 16, 16, 16);
    editRow->addStretch(1);
    QToolButton *edit = editButton(body);
    // The row is captured by value, so the dialog later gets the row exactly as it was listed at
    // this build.
    connect(edit, &QToolButton::clicked, this, [this, row] { this->edit(row); });
    editRow->addWidget(edit);
    bodyLayout->addLayout(editRow);
    return body;
}

void BoardFaqTab::setExpanded(qint64 id, bool expanded)
{
    // Ids that are not in the current list are ignored.
    if (!m_expansionControllers.contains(id))
        return;
    if (expanded) {
        // Example: row 5 is open and row 7 is opened, so 5 becomes false, 7 becomes true and the
        // expanded id becomes 7. Closing a row leaves m_expandedFaqId as it is, so it names the
        // row opened last.
        if (m_expandedFaqId && *m_expandedFaqId != id)
            m_expansionControllers[*m_expandedFaqId] = false;
        m_expandedFaqId = id;
    }
    m_expansionControllers[id] = expanded;
    applyExpansion();
}

void BoardFaqTab::applyExpansion()
{
    for (auto it = m_bodies.cbegin(); it != m_bodies.cend(); ++it) {
        // An id with no entry counts as closed.
        const bool open = m_expansionControllers.value(it.key(), false);
        it.value()->setVisible(open);
        // toggled only redraws the mark; the expansion follows clicks.
        m_headers.value(it.key())->setChecked(open);
    }
}

void BoardFaqTab::edit(const QVariantMap &row)
{
    // Without a controller nothing is loaded and no dialog opens.
    if (!m_controller)
        return;
    m_controller->fetchFaq(row);
    BoardFaqAlertDialog::open();
}
