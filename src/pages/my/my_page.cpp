/*
 * Builds the my page: a 56-pixel app bar with a back button, the title and a logout button, above
 * a tab widget with the company and personal tabs. Switching tabs reloads the newly shown tab from
 * the session, and a theme change re-renders the back icon. The static logout clears the session
 * and the thumbnail cache under a busy overlay, then makes the intro route the only page, and
 * reports failures in a snackbar.
 */
#include "pages/my/my_page.h"

#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "pages/my/my_company_tab.h"
#include "pages/my/my_personal_tab.h"
#include "session/session.h"
#include "store/store_error.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/custom_snackbar.h"
#include "ui/svg_icon.h"
#include "utils/thumbnail_cache.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MyPage::MyPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"myPage"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *appBar = new QWidget(this);
    appBar->setObjectName(u"myAppBar"_s);
    appBar->setProperty("role", u"appBar"_s);
    appBar->setAttribute(Qt::WA_StyledBackground);
    appBar->setFixedHeight(56);
    auto *barLayout = new QHBoxLayout(appBar);
    barLayout->setContentsMargins(4, 0, 16, 0);
    barLayout->setSpacing(8);

    m_backButton = new QToolButton(appBar);
    m_backButton->setObjectName(u"backButton"_s);
    m_backButton->setAccessibleName(u"뒤로"_s);
    m_backButton->setToolTip(u"뒤로"_s);
    m_backButton->setAutoRaise(true);
    m_backButton->setIconSize(QSize(24, 24));
    m_backButton->setFixedSize(48, 48);
    m_backButton->setCursor(Qt::PointingHandCursor);
    // Back only pops the navigator; the page keeps nothing that needs saving.
    connect(m_backButton, &QToolButton::clicked, this, [] { Navigator::instance().back(); });

    auto *title = new QLabel(u"내 정보"_s, appBar);
    title->setObjectName(u"myTitleLabel"_s);
    title->setProperty("role", u"appBarTitle"_s);

    m_logoutButton = new QPushButton(u"로그아웃"_s, appBar);
    m_logoutButton->setObjectName(u"logoutButton"_s);
    m_logoutButton->setProperty("variant", u"outlined"_s);
    m_logoutButton->setProperty("tone", u"error"_s);
    m_logoutButton->setCursor(Qt::PointingHandCursor);
    // A lambda wraps logout because logout is static and returns a bool that the click ignores.
    connect(m_logoutButton, &QPushButton::clicked, this, [] { logout(); });

    barLayout->addWidget(m_backButton);
    barLayout->addWidget(title);
    barLayout->addStretch(1);
    barLayout->addWidget(m_logoutButton);
    layout->addWidget(appBar);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"myTabWidget"_s);
    // Tabs keep their natural widths instead of spreading across the bar.
    m_tabs->tabBar()->setExpanding(false);
    m_companyTab = new MyCompanyTab;
    m_personalTab = new MyPersonalTab;
    m_tabs->addTab(m_companyTab, u"회사 정보"_s);
    m_tabs->addTab(m_personalTab, u"개인 정보"_s);
    // Each visit to a tab reads the admin record again.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Index 0 is the company tab and 1 the personal tab, in the order they are added above;
        // each tab also loaded once when it was built.
        if (index == 0)
            m_companyTab->reload();
        else if (index == 1)
            m_personalTab->reload();
    });
    layout->addWidget(m_tabs, 1);

    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this, &MyPage::renderIcons);
    // Called once now so the icon exists before the first theme change.
    renderIcons();
}

void MyPage::renderIcons()
{
    m_backButton->setIcon(
        svgIcon(u":/icons/arrow_back.svg"_s, colorScheme(ThemeMode::instance().mode()).onSurface));
}

bool MyPage::logout()
{
    // A previous overlay is dismissed first so that it gives way to the busy one.
    Overlay::dismiss();
    Overlay::show(u"로그아웃 중..."_s);
    bool done = false;
    try {
        // The record goes first: if that fails, the session stays whole and still works.
        Session::instance().clear();
        // Pictures the next user may not be allowed to see.
        ThumbnailCache::instance().clear();
        // The remembered ID in box "setting" stays for the next login.
        Navigator::instance().replaceAllNamed(u"/intro"_s);
        // done becomes true only after the intro route is set; if any earlier step throws, the
        // steps after it are skipped.
        done = true;
    } catch (const StoreError &) {
        // The deletion could not be written, a full disk mostly; the session stays whole.
        CustomSnackbar::showFailSnackbar(u"Fail"_s, u"로그아웃을 실패했습니다. 디스크 공간을 확인해주세요."_s);
    } catch (...) {
        // Any other exception also leaves done false, so the caller sees the failure.
        CustomSnackbar::showFailSnackbar(u"Fail"_s, u"알 수 없는 오류로 로그아웃을 실패했습니다."_s);
    }
    // Both the success path and the two catch branches reach this line, so the overlay goes in
    // every case.
    Overlay::dismiss();
    return done;
}
