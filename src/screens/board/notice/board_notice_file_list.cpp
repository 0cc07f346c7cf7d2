/*
 * Shows a notice's attachment names as bordered rows, each with a decorative icon, an open button
 * and a remove button. setNames rebuilds all rows, and the buttons emit openClicked or
 * removeClicked with the row's index.
 */
#include "screens/board/notice/board_notice_file_list.h"

#include "kit/widgets/plain_text.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/divider.h"
#include "ui/svg_icon.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BoardNoticeFileList::BoardNoticeFileList(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"noticeFileList"_s);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(u"#noticeFileList { border: 1px solid #BDBDBD; border-radius: 4px; }"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void BoardNoticeFileList::setNames(const QStringList &names)
{
    // takeAt(0) is repeated until it returns null, deleting every old row and divider together
    // with its layout item.
    auto *column = static_cast<QVBoxLayout *>(layout());
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_open.clear();
    m_remove.clear();
    const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
    for (int i = 0; i < names.size(); ++i) {
        // Dividers go only between rows, so three names give two dividers.
        if (i > 0)
            column->addWidget(new Divider(Qt::Horizontal, 0, this));
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 2, 8, 2);
        line->setSpacing(8);
        auto *icon = new QToolButton(row);
        icon->setIcon(svgIcon(u":/board/attach_file.svg"_s, scheme.icon));
        icon->setIconSize(QSize(18, 18));
        icon->setAutoRaise(true);
        icon->setFocusPolicy(Qt::NoFocus);
        // The icon ignores the mouse, so clicks on it do nothing.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setAccessibleName(u"첨부파일"_s);
        auto *open = new QPushButton(buttonText(names.at(i)), row);
        open->setObjectName(u"noticeFileOpenButton"_s);
        open->setAccessibleName(names.at(i));
        open->setToolTip(u"열기"_s);
        open->setProperty("variant", u"text"_s);
        open->setFlat(true);
        open->setCursor(Qt::PointingHandCursor);
        open->setStyleSheet(u"QPushButton { text-align: left; padding: 6px 4px; color: palette(text); }"_s);
        // An Ignored horizontal policy keeps long names from widening the list.
        open->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        auto *remove = new QToolButton(row);
        remove->setObjectName(u"noticeFileRemoveButton"_s);
        remove->setAccessibleName(names.at(i) + u" 삭제"_s);
        remove->setToolTip(u"삭제"_s);
        remove->setIcon(svgIcon(u":/board/close.svg"_s, scheme.error));
        remove->setIconSize(QSize(16, 16));
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        line->addWidget(icon);
        line->addWidget(open, 1);
        line->addWidget(remove);
        column->addWidget(row);
        // i is the index into the names passed to this setNames call.
        connect(open, &QPushButton::clicked, this, [this, i] { Q_EMIT openClicked(i); });
        connect(remove, &QToolButton::clicked, this, [this, i] { Q_EMIT removeClicked(i); });
        m_open << open;
        m_remove << remove;
    }
}
