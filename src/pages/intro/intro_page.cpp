/*
 * Lays out the login page. A frameless, vertically scrolling area holds a transparent canvas, and
 * the form sits centred inside it between stretches, capped at the column width. The theme button
 * is a direct child of the page, placed above the scroll area. It is moved again on every resize
 * so it stays in the bottom-right corner.
 */
#include "pages/intro/intro_page.h"

#include "kit/state/registry.h"
#include "pages/intro/components/intro_body.h"
#include "pages/intro/components/intro_floating_action_button.h"
#include "pages/intro/controller/intro_controller.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kColumnWidth = 320;
constexpr int kFabMargin = 16;
} // namespace

IntroPage::IntroPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"introPage"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"introScrollArea"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);

    auto *canvas = new QWidget;
    canvas->setObjectName(u"introCanvas"_s);
    canvas->setAttribute(Qt::WA_TranslucentBackground);
    auto *rows = new QVBoxLayout(canvas);
    // The extra bottom margin, equal to the button's size, lets the form scroll clear of the
    // floating button.
    rows->setContentsMargins(24, 24, 24, 24 + IntroFloatingActionButton::kSize);
    auto *columns = new QHBoxLayout;
    m_body = new IntroBody(Registry::instance().find<IntroController>(), canvas);
    m_body->setMaximumWidth(kColumnWidth);
    m_body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    columns->addStretch(1);
    // A stretch of 100 against 1 on each side gives nearly all spare width to the form, up to its
    // 320 maximum.
    columns->addWidget(m_body, 100);
    columns->addStretch(1);
    rows->addStretch(1);
    rows->addLayout(columns);
    rows->addStretch(1);
    m_scroll->setWidget(canvas);
    // Neither the viewport nor the canvas fills its background, so the page's own background shows
    // through.
    m_scroll->viewport()->setAutoFillBackground(false);
    canvas->setAutoFillBackground(false);

    m_fab = new IntroFloatingActionButton(this);
    m_fab->raise();
    placeFloatingActionButton();
}

void IntroPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFloatingActionButton();
}

void IntroPage::placeFloatingActionButton()
{
    m_fab->move(width() - m_fab->width() - kFabMargin, height() - m_fab->height() - kFabMargin);
    m_fab->raise();
}
