#include "app/startup.h"

#include "app/update_checker.h"
#include "backend/supabase_client.h"
#include "config/env_config.h"
#include "kit/widgets/loading_overlay.h"
#include "kit/widgets/widget_presenters.h"
#include "kit/widgets/window_host.h"
#include "store/local_store.h"
#include "store/store_error.h"
#include "store/store_key.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

#ifndef SOLMARU_UPDATE_FEED_URL
#define SOLMARU_UPDATE_FEED_URL ""
#endif

namespace Startup {

namespace {

UpdateChecker *g_updateChecker = nullptr;

const QString kWindowTitle = u"솔마루 주문 관리 프로그램"_s;
constexpr QSize kInitialSize(1280, 720);
constexpr QSize kMinimumSize(800, 600);

// Opens one box; the first failure of start-up is kept in `error`.
void openBox(const QString &name, const std::optional<QByteArray> &key, QString &error)
{
    try {
        LocalStore::instance().openBox(name, key);
    } catch (const StoreError &e) {
        if (!error.isEmpty())
            return;
        if (e.kind() == StoreError::Kind::UnreadableFrame)
            error = u"로컬 저장소 \"%1\"을(를) 읽을 수 없습니다. 더 새로운 버전의 프로그램이 저장했거나 손상된 파일입니다: %2"_s
                        .arg(name, e.message());
        else
            error = u"로컬 저장소 \"%1\"을(를) 열 수 없습니다: %2"_s.arg(name, e.message());
    }
}

void startUpdateCheck()
{
    const QUrl feed(QString::fromUtf8(SOLMARU_UPDATE_FEED_URL));
    if (feed.isEmpty())
        return;
    g_updateChecker = new UpdateChecker(QCoreApplication::instance());
    g_updateChecker->setFeedUrl(feed);
    g_updateChecker->setCurrentVersion(QString::fromUtf8(SOLMARU_VERSION));
    g_updateChecker->checkInBackground();
}

} // namespace

void reportFailure(const QString &error)
{
    // One line: a line break inside a system message would split it.
    QString line = error;
    line.replace(u'\n', u' ');
    std::fprintf(stderr, "solmaru: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

UpdateChecker *updateChecker()
{
    return g_updateChecker;
}

void _setupSupabase()
{
    EnvConfig &config = EnvConfig::instance();
    SupabaseClient::instance().initialize(config.value(u"SUPABASE_URL"_s),
                                          config.value(u"SUPABASE_ANON_KEY"_s));
}

void _setupWindowManager(WindowHost *window)
{
    // The title-bar style goes in before the native window exists: changing it afterwards
    // would make Qt build the native window a second time.
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    window->winId();
    window->setWindowState(Qt::WindowNoState);

    QSize size = kInitialSize;
    QRect available;
    if (QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        available = screen->availableGeometry();
    // A screen smaller than the start size gets a window that fits it.
    if (available.isValid())
        size = size.boundedTo(available.size()).expandedTo(kMinimumSize);
    window->resize(size);
    if (available.isValid())
        window->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    window->setMinimumSize(kMinimumSize);
    window->setWindowTitle(kWindowTitle);

    // The ready-to-show action: focus, then show; then show once more.
    window->show();
    window->activateWindow();
    window->raise();
    window->show();
}

void _setupOverlay(WindowHost *window)
{
    window->overlay()->setLook(QColor(0, 0, 0, 128), Qt::white, Qt::white);
}

namespace {

ConfigProblem configProblem(ConfigError::Reason reason, const QString &path, const QStringList &arguments)
{
    ConfigProblem problem{ConfigProblem::Kind::Missing, path, EnvConfig::candidates(arguments), {}};
    if (reason == ConfigError::Reason::Unreadable)
        problem.kind = ConfigProblem::Kind::Unreadable;
    else if (reason == ConfigError::Reason::Empty)
        problem.kind = ConfigProblem::Kind::Empty;
    return problem;
}

// The steps of _initApp; they are all local and quick, so they run one after another.
Result runSteps(const QStringList &arguments)
{
    Result result;

    // 2. The configuration.
    const QString envPath = EnvConfig::locate(arguments);
    try {
        EnvConfig::instance().load(envPath);
    } catch (const ConfigError &e) {
        result.error = u"설정 파일(.env)을 읽을 수 없습니다: %1"_s.arg(QString::fromUtf8(e.what()));
        result.config = configProblem(e.reason(), envPath, arguments);
        return result;
    }

    // 3-4. The update check runs on its own; nothing waits for it.
    startUpdateCheck();

    // 5. The store's folder.
    LocalStore::instance().setDirectory(LocalStore::defaultDirectory());

    // 6. The plain boxes.
    QString error;
    openBox(u"shared"_s, std::nullopt, error);
    openBox(u"setting"_s, std::nullopt, error);

    // 7. The encrypted box needs its key; a bad key stops here, before the backend and window.
    QByteArray key;
    try {
        key = parseStoreKey(EnvConfig::instance().value(u"LOCAL_STORE_KEY"_s));
    } catch (const StoreError &e) {
        if (error.isEmpty())
            error = u"LOCAL_STORE_KEY가 올바르지 않습니다: %1"_s.arg(e.message());
        result.error = error;
        result.config = {ConfigProblem::Kind::BadSetting, envPath, EnvConfig::candidates(arguments),
                         u"LOCAL_STORE_KEY"_s};
        return result;
    }
    openBox(u"secure"_s, key, error);
    _setupSupabase();
    if (!error.isEmpty()) {
        result.error = error;
        return result;
    }

    // The window is shown only when everything else stands, so a failed start shows none.
    // Controllers report overlays, snackbars and focus; the widgets show them from here on.
    installWidgetPresenters();
    auto *window = new WindowHost;
    _setupWindowManager(window);
    // 8. The overlay's look.
    _setupOverlay(window);
    result.window = window;
    return result;
}

} // namespace

QCoro::Task<Result> _initApp(const QStringList &arguments)
{
    // Nothing may escape: main waits on this task and has no window to report in yet.
    try {
        co_return runSteps(arguments);
    } catch (const std::exception &e) {
        co_return Result{u"시작하는 중 오류가 났습니다: %1"_s.arg(QString::fromUtf8(e.what())), {}, nullptr};
    } catch (...) {
        co_return Result{u"시작하는 중 알 수 없는 오류가 났습니다."_s, {}, nullptr};
    }
}

} // namespace Startup
