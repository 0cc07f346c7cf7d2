#include "app/my_app.h"

#include "app/app_theme.h"
#include "app/drag_scroll.h"
#include "app/initial_binding.h"
#include "app/korean_locale.h"
#include "app/my_app_state.h"
#include "app/routes.h"
#include "config/env_config.h"
#include "kit/navigator.h"
#include "kit/window_host.h"
#include "store/local_store.h"
#include "themes/theme_mode.h"

#include <QApplication>

using namespace Qt::StringLiterals;

MyApp::MyApp(QObject *parent) : QObject(parent) {}

MyApp::~MyApp() = default;

QString MyApp::firstRoute()
{
    Box *secure = LocalStore::instance().box(u"secure"_s);
    const QVariant admin = secure ? secure->get(u"admin"_s) : QVariant();
    return admin.isValid() && !admin.isNull() ? u"/main"_s : u"/intro"_s;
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

    installKoreanLocale();
    // The title is kept for accessibility only: handing it to Qt as the display name would
    // append it to the window title, which must stay fixed.
    if (window)
        window->setAccessibleName(applicationTitle());

    m_dragScroll = new DragScroll(this);
    qApp->installEventFilter(m_dragScroll);

    Navigator &navigator = Navigator::instance();
    navigator.setRoutes(appRoutes());
    navigator.startAt(firstRoute());
}
