/*
 * Builds a stacked view that shows either a centred empty label or a scroll area holding one
 * centred column of cards. setCards swaps the column's cards, picks the page of the stack and
 * restores the scroll position. resizeEvent keeps the column no wider than the viewport and no
 * wider than the maximum card width plus the side margins. Alongside this it keeps an ExportSheet
 * of text rows that the feature sets, and exportSheet hands it back unchanged.
 */
#include "kit/widgets/card_list_tab.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int sideMargin = 16;

} // namespace

CardListTab::CardListTab(const QString &prefix, const QString &emptyText, int maxCardWidth,
                         int bottomMargin, QWidget *parent)
    : QWidget(parent),
      m_maxCardWidth(maxCardWidth)
{
    m_empty = new QLabel(emptyText);
    m_empty->setObjectName(prefix + u"EmptyLabel"_s);
    m_empty->setAlignment(Qt::AlignCenter);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(prefix + u"ListScrollArea"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(prefix + u"ListContent"_s);
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(content);
    m_column->setObjectName(prefix + u"ListColumn"_s);
    // Example: a card width of 600 gives a column of at most 632, with 16 on each side.
    m_column->setMaximumWidth(maxCardWidth + 2 * sideMargin);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centre->addWidget(m_column, 0, Qt::AlignHCenter);
    m_cards = new QVBoxLayout(m_column);
    m_cards->setContentsMargins(sideMargin, sideMargin, sideMargin, bottomMargin);
    m_cards->setSpacing(8);
    // The trailing stretch keeps the cards packed at the top when they are shorter than the
    // viewport. setCards removes it and adds it again after the new cards.
    m_cards->addStretch(1);
    m_scroll->setWidget(content);

    m_stack = new QStackedLayout(this);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_scroll);
}

QFrame *CardListTab::newCard(const QString &name) const
{
    auto *card = new QFrame;
    card->setObjectName(name);
    card->setProperty("role", u"card"_s);
    card->setMaximumWidth(m_maxCardWidth);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *inside = new QVBoxLayout(card);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);
    return card;
}

void CardListTab::setCards(const QList<QWidget *> &cards)
{
    // A list read again or changed by a colleague keeps the place the user scrolled to.
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int scrolled = bar->value();
    // takeAt(0) also takes the stretch item, whose widget() is null. Deleting null does nothing,
    // so for that item only the item itself is freed.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QWidget *card : cards)
        m_cards->addWidget(card);
    m_cards->addStretch(1);
    // The cast gives both arms of the conditional one pointer type.
    m_stack->setCurrentWidget(cards.isEmpty() ? static_cast<QWidget *>(m_empty) : m_scroll);
    // A list scrolled to the top needs nothing restored. Otherwise the content must first grow to
    // its new height, or the bar clamps the old value to its stale range.
    if (scrolled == 0)
        return;
    if (QWidget *content = m_scroll->widget(); content && content->layout()) {
        // Activating the layout and resizing the content now gives the bar its new range before
        // the setValue below. The deferred call repeats that setValue after the scroll area's own
        // pass.
        content->layout()->activate();
        content->resize(content->width(), content->sizeHint().height());
    }
    bar->setValue(scrolled);
    // The scroll area settles the content's size in its own layout pass.
    QTimer::singleShot(0, bar, [bar, scrolled] { bar->setValue(scrolled); });
}

bool CardListTab::isEmptyShown() const
{
    return m_stack->currentWidget() == m_empty;
}

void CardListTab::resizeEvent(QResizeEvent *event)
{
    // Example: with a maximum of 600, a 500-wide viewport fixes the column at 500, and a 900-wide
    // one stops it at 632.
    QWidget::resizeEvent(event);
    // Cards are as wide as the area allows, up to the maximum (plus the margins at the sides).
    m_column->setFixedWidth(
        std::min(m_maxCardWidth + 2 * sideMargin, m_scroll->viewport()->width()));
}

void CardListTab::setExportTable(const QString &listName, const QStringList &headers,
                                 const QList<QStringList> &rows)
{
    // Each call replaces the whole sheet. The fields after the headers start empty, and the rows
    // are filled below, one list of cells per row of texts.
    m_export = ExportSheet{listName, headers, {}, {}, {}};
    m_export.rows.reserve(rows.size());
    for (const QStringList &row : rows) {
        QVariantList cells;
        for (const QString &text : row)
            cells.append(exportCell(text));
        m_export.rows.append(cells);
    }
}

ExportSheet CardListTab::exportSheet() const
{
    return m_export;
}
