#include "board_notice_tab.h"

#include "board_notice_controller.h"
#include "board_notice_form.h"
#include "board_visibility.h"

#include "kit/bound_task.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One notice as a clickable list row: leading visibility label, title and dimmed date.
class NoticeRow : public QAbstractButton
{
public:
    NoticeRow(const QVariantMap &notice, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(u"noticeRowButton"_s);
        setCursor(Qt::PointingHandCursor);
        const QString title = (notice.value(u"is_fixed"_s).toBool() ? u"📌 "_s : QString())
            + notice.value(u"title"_s).toString();
        const QString date = notice.value(u"date"_s).toString();
        setAccessibleName(title);
        setAccessibleDescription(date);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 8, 16, 8);
        row->setSpacing(16);
        auto *leading = new QLabel(boardVisibilityLabel(notice.value(u"visibility"_s).toString()));
        leading->setObjectName(u"noticeVisibilityLabel"_s);
        leading->setMinimumWidth(44);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *titleLabel = new QLabel(title);
        titleLabel->setObjectName(u"noticeTitleLabel"_s);
        titleLabel->setWordWrap(true);
        QFont titleFont = titleLabel->font();
        titleFont.setPixelSize(16);
        titleLabel->setFont(titleFont);
        auto *dateLabel = new QLabel(date);
        dateLabel->setObjectName(u"noticeDateLabel"_s);
        QColor dim = colorScheme(ThemeMode::instance().mode()).onSurface;
        dim.setAlphaF(0.54f);
        dateLabel->setStyleSheet(u"color: rgba(%1, %2, %3, %4);"_s.arg(dim.red()).arg(dim.green())
                                     .arg(dim.blue()).arg(dim.alphaF()));
        texts->addWidget(titleLabel);
        texts->addWidget(dateLabel);
        row->addWidget(leading);
        row->addLayout(texts, 1);
        for (QLabel *label : {leading, titleLabel, dateLabel})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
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
};

} // namespace


BoardNoticeTab::BoardNoticeTab(QWidget *parent)
    : QWidget(parent),
      m_controller(Registry::instance().find<BoardNoticeController>())
{
    setObjectName(u"boardNoticeTab"_s);
    auto *stack = new QStackedLayout(this);

    auto *empty = new QLabel(u"데이터가 없습니다."_s);
    empty->setObjectName(u"noticeEmptyLabel"_s);
    empty->setAlignment(Qt::AlignCenter);
    m_empty = empty;

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(u"noticeListScrollArea"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(u"noticeListContent"_s);
    // One column of cards, as wide as the area up to the maximum, centred.
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(content);
    column->setObjectName(u"noticeListColumn"_s);
    column->setMaximumWidth(maxCardWidth + 32);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centre->addWidget(column, 0, Qt::AlignHCenter);
    m_columnWidget = column;
    m_column = new QVBoxLayout(column);
    // Room for the floating button below the last card.
    m_column->setContentsMargins(16, 16, 16, 64);
    m_column->setSpacing(8);
    m_scroll->setWidget(content);

    stack->addWidget(m_empty);
    stack->addWidget(m_scroll);

    m_listWatch = m_controller->noticeList.addNotifier([this] { rebuild(); });
    rebuild();
}

void BoardNoticeTab::rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<QVariantMap> notices = m_controller ? m_controller->noticeList.value() : QList<QVariantMap>();
    auto *stack = static_cast<QStackedLayout *>(layout());
    stack->setCurrentWidget(notices.isEmpty() ? m_empty : static_cast<QWidget *>(m_scroll));
    for (const QVariantMap &notice : notices) {
        auto *card = new QFrame;
        card->setObjectName(u"noticeCard"_s);
        card->setProperty("role", u"card"_s);
        card->setMaximumWidth(maxCardWidth);
        auto *inside = new QVBoxLayout(card);
        inside->setContentsMargins(0, 0, 0, 0);
        auto *row = new NoticeRow(notice, card);
        const qint64 id = notice.value(u"id"_s).toLongLong();
        connect(row, &QAbstractButton::clicked, this, [this, id] { open(id); });
        inside->addWidget(row);
        m_column->addWidget(card);
    }
    m_column->addStretch(1);
}

void BoardNoticeTab::open(qint64 id)
{
    if (!m_controller || m_opening)
        return;
    m_opening = true;
    // The form opens only when the notice could be read; the controller has said why otherwise.
    runFor(this, m_controller->fetchNotice(id), [this](bool found) {
        m_opening = false;
        if (found)
            runDetached(Navigator::instance().push([] { return new BoardNoticeForm; }));
    });
}

void BoardNoticeTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Cards are as wide as the area allows, up to the maximum (plus the 16 pixels each side).
    m_columnWidget->setFixedWidth(std::min(maxCardWidth + 32, m_scroll->viewport()->width()));
}
