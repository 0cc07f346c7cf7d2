/*
 * Builds a banner as a child of the window, showing the offer's version and a download link,
 * placed at the bottom centre 16 pixels above the edge. It filters its parent's events to place
 * itself again on every resize, and it is deleted later when its close button is clicked.
 */
#include "app/update_banner.h"

#include "app/update_checker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

UpdateBanner::UpdateBanner(const UpdateOffer &offer, QWidget *window) : QFrame(window)
{
    setObjectName(u"updateBanner"_s);
    setProperty("role", u"card"_s);
    setAutoFillBackground(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 8, 8);
    auto *label = new QLabel(this);
    label->setObjectName(u"updateBannerLabel"_s);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    // The version and the encoded URL are both HTML-escaped because the label renders rich text.
    // setOpenExternalLinks hands a clicked link to the system browser.
    label->setText(u"새 버전 %1이(가) 있습니다. <a href=\"%2\">다운로드 페이지 열기</a>"_s.arg(
        offer.version.toHtmlEscaped(), offer.downloadUrl.toString(QUrl::FullyEncoded).toHtmlEscaped()));
    auto *close = new QPushButton(u"닫기"_s, this);
    close->setObjectName(u"updateBannerCloseButton"_s);
    close->setProperty("variant", u"text"_s);
    connect(close, &QPushButton::clicked, this, &QObject::deleteLater);
    layout->addWidget(label);
    layout->addWidget(close);

    window->installEventFilter(this);
    place();
    show();
    raise();
}

bool UpdateBanner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void UpdateBanner::place()
{
    // Bottom centre: the corners hold the login page's theme button, the rail's buttons and the
    // screens' floating add buttons.
    adjustSize();
    const QWidget *window = parentWidget();
    // Example: a 1280 by 720 window and a 400 by 40 banner give the position (440, 664).
    move((window->width() - width()) / 2, window->height() - height() - 16);
}
