#include "board_faq_tab.h"

#include "board_faq_alert_dialog.h"
#include "board_faq_controller.h"
#include "board_visibility.h"

#include "kit/navigator.h"
#include "kit/registry.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/divider.h"
#include "ui/svg_icon.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The always-visible part of a FAQ row: visibility, "Qn. question", an open/closed mark.
class FaqHeader : public QAbstractButton
{
public:
    FaqHeader(const QString &leading, const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(u"faqRowButton"_s);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(16);
        auto *lead = new QLabel(leading);
        lead->setObjectName(u"faqVisibilityLabel"_s);
        lead->setMinimumWidth(44);
        m_title = new QLabel(title);
        m_title->setObjectName(u"faqTitleLabel"_s);
        m_title->setWordWrap(true);
        QFont font = m_title->font();
        font.setPixelSize(16);
        m_title->setFont(font);
        m_mark = new QLabel;
        m_mark->setObjectName(u"faqExpandMarkLabel"_s);
        row->addWidget(lead);
        row->addWidget(m_title, 1);
        row->addWidget(m_mark);
        for (QLabel *label : {lead, m_title, m_mark})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(this, &QAbstractButton::toggled, this, [this] { updateMark(); });
        updateMark();
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse() && !hasFocus())
            return;
        QPainter p(this);
        QColor shade = colorScheme(ThemeMode::instance().mode()).onSurface;
        shade.setAlphaF(hasFocus() ? 0.12f : 0.06f);
        p.fillRect(rect(), shade);
    }
    void enterEvent(QEnterEvent *event) override
    {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    void updateMark() { m_mark->setText(isChecked() ? u"▲"_s : u"▼"_s); }

    QLabel *m_title = nullptr;
    QLabel *m_mark = nullptr;
};

} // namespace

BoardFaqTab::BoardFaqTab(QWidget *parent)
    : QWidget(parent),
      m_controller(Registry::instance().find<BoardFaqController>())
{
    setObjectName(u"boardFaqTab"_s);
    auto *stack = new QStackedLayout(this);
    auto *empty = new QLabel(u"데이터가 없습니다"_s);
    empty->setObjectName(u"faqEmptyLabel"_s);
    empty->setAlignment(Qt::AlignCenter);
    m_empty = empty;

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(u"faqListScrollArea"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(u"faqListContent"_s);
    // One column of cards, as wide as the area up to the maximum, centred.
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(content);
    column->setObjectName(u"faqListColumn"_s);
    column->setMaximumWidth(maxCardWidth + 32);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centre->addWidget(column, 0, Qt::AlignHCenter);
    m_columnWidget = column;
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(16, 16, 16, 64);
    m_column->setSpacing(8);
    m_scroll->setWidget(content);
    stack->addWidget(m_empty);
    stack->addWidget(m_scroll);

    m_listWatch = m_controller->faqList.addNotifier([this] { rebuild(); });
    rebuild();
}

void BoardFaqTab::rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_bodies.clear();
    m_arrows.clear();
    const QList<QVariantMap> faqs = m_controller ? m_controller->faqList.value() : QList<QVariantMap>();
    auto *stack = static_cast<QStackedLayout *>(layout());
    stack->setCurrentWidget(faqs.isEmpty() ? m_empty : static_cast<QWidget *>(m_scroll));

    // Rows that are gone are forgotten; the others keep their open state.
    QSet<qint64> listed;
    for (const QVariantMap &faq : faqs)
        listed.insert(faq.value(u"id"_s).toLongLong());
    for (auto it = m_expansionControllers.begin(); it != m_expansionControllers.end();) {
        if (listed.contains(it.key()))
            ++it;
        else
            it = m_expansionControllers.erase(it);
    }
    if (m_expandedFaqId && !listed.contains(*m_expandedFaqId))
        m_expandedFaqId.reset();

    const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
    for (int i = 0; i < faqs.size(); ++i) {
        const QVariantMap faq = faqs.at(i);
        const qint64 id = faq.value(u"id"_s).toLongLong();
        if (!m_expansionControllers.contains(id))
            m_expansionControllers.insert(id, false);
        auto *card = new QFrame;
        card->setObjectName(u"faqCard"_s);
        card->setProperty("role", u"card"_s);
        card->setMaximumWidth(maxCardWidth);
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *inside = new QVBoxLayout(card);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->setSpacing(0);
        // The number is the position in the list, not the sort number.
        auto *header = new FaqHeader(boardVisibilityLabel(faq.value(u"visibility"_s).toString()),
                                     u"Q%1. "_s.arg(i + 1) + faq.value(u"question"_s).toString(), card);
        inside->addWidget(header);

        auto *body = new QWidget(card);
        body->setObjectName(u"faqAnswerBody"_s);
        auto *bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(0, 0, 0, 0);
        bodyLayout->setSpacing(0);
        bodyLayout->addWidget(new Divider(Qt::Horizontal, 0, body));
        auto *answer = new QLabel(faq.value(u"answer"_s).toString(), body);
        answer->setObjectName(u"faqAnswerLabel"_s);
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
        auto *editButton = new QToolButton(body);
        editButton->setObjectName(u"faqEditButton"_s);
        editButton->setAccessibleName(u"수정"_s);
        editButton->setToolTip(u"수정"_s);
        editButton->setIcon(svgIcon(u":/board/edit.svg"_s, scheme.primary));
        editButton->setIconSize(QSize(16, 16));
        editButton->setMinimumSize(28, 28);
        editButton->setCursor(Qt::PointingHandCursor);
        QColor tonal = scheme.primary;
        tonal.setAlphaF(0.16f);
        editButton->setStyleSheet(u"QToolButton { background: rgba(%1, %2, %3, %4); border: none;"
                                  " border-radius: 14px; }"_s.arg(tonal.red()).arg(tonal.green())
                                      .arg(tonal.blue()).arg(tonal.alphaF()));
        editRow->addWidget(editButton);
        bodyLayout->addLayout(editRow);
        inside->addWidget(body);

        connect(header, &QAbstractButton::clicked, this, [this, id](bool open) { setExpanded(id, open); });
        connect(editButton, &QToolButton::clicked, this, [this, faq] { edit(faq); });
        m_bodies.insert(id, body);
        m_arrows.insert(id, header);
        m_column->addWidget(card);
    }
    m_column->addStretch(1);
    applyExpansion();
}

void BoardFaqTab::setExpanded(qint64 id, bool expanded)
{
    if (!m_expansionControllers.contains(id))
        return;
    if (expanded) {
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
        const bool open = m_expansionControllers.value(it.key(), false);
        it.value()->setVisible(open);
        // toggled only redraws the mark; the expansion follows clicks.
        if (auto *header = qobject_cast<QAbstractButton *>(m_arrows.value(it.key())))
            header->setChecked(open);
    }
}

void BoardFaqTab::edit(const QVariantMap &row)
{
    if (!m_controller)
        return;
    m_controller->fetchFaq(row);
    BoardFaqAlertDialog::open();
}

void BoardFaqTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Cards are as wide as the area allows, up to the maximum (plus the 16 pixels each side).
    m_columnWidget->setFixedWidth(std::min(maxCardWidth + 32, m_scroll->viewport()->width()));
}
