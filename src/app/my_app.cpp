#include "app/my_app.h"

#include "app/app_theme.h"
#include "app/drag_scroll.h"
#include "app/initial_binding.h"
#include "app/korean_locale.h"
#include "app/my_app_state.h"
#include "app/routes.h"
#include "app/system_theme_follower.h"
#include "config/env_config.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/window_host.h"
#include "kit/widgets/overlay.h"
#include "session/session.h"
#include "ui/custom_snackbar.h"
#include "themes/theme_mode.h"

#include <QApplication>

using namespace Qt::StringLiterals;

MyApp::MyApp(QObject *parent) : QObject(parent) {}

MyApp::~MyApp() = default;

QString MyApp::firstRoute()
{
    // A session stored by an earlier run goes on with its token; half a session is signed out.
    return Session::instance().restore() ? u"/main"_s : u"/intro"_s;
}

QString MyApp::applicationTitle()
{
    const QString fallback = u"솔마루 주문 관리 프로그램"_s;
    if (!EnvConfig::instance().isLoaded())
        return fallback;
    const QString title = EnvConfig::instance().value(u"APP_NAME"_s);
    return title.isEmpty() ? fallback : title;
}

void MyApp::run(WindowHost *window, const QString &themeMode)
{
    m_state = new MyAppState(this);
    m_state->initState(window);

    InitialBinding::dependencies();

    ThemeMode &mode = ThemeMode::instance();
    mode.setMode(themeMode.isEmpty() ? platformThemeMode() : themeMode);
    applyTheme(mode.mode());
    connect(&mode, &ThemeMode::modeChanged, this, [](const QString &m) { applyTheme(m); });
    if (themeMode.isEmpty())
        new SystemThemeFollower(platformThemeMode, this);

    installKoreanLocale();
    // The title is kept for accessibility only: handing it to Qt as the display name would
    // append it to the window title, which must stay fixed.
    if (window)
        window->setAccessibleName(applicationTitle());

    m_dragScroll = new DragScroll(this);
    qApp->installEventFilter(m_dragScroll);

    // A refused token (expired, or the administrator was barred) signs out.
    connect(&Session::instance(), &Session::sessionRejected, this, &MyApp::onSessionRejected,
            Qt::UniqueConnection);

    Navigator &navigator = Navigator::instance();
    navigator.setRoutes(appRoutes());
    navigator.startAt(firstRoute());
}

QString MyApp::expiredText()
{
    return u"로그인이 만료되었습니다. 다시 로그인해주세요."_s;
}

void MyApp::onSessionRejected()
{
    // Every call in flight with the old token may be refused; the first refusal signs out.
    if (!Session::instance().admin() && Session::instance().token().isEmpty())
        return;
    try {
        Session::instance().clear();
    } catch (...) {
        // The record could not be deleted: it goes at the next window close. This session's
        // token is refused anyway.
    }
    Navigator::instance().replaceAllNamed(u"/intro"_s);
    Overlay::dismissAll();
    CustomSnackbar::showFailSnackbar(u"Fail"_s, expiredText());
}
