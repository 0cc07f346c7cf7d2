#include "app/app_theme.h"
#include "app/automation.h"
#include "app/first_run_dialog.h"
#include "app/my_app.h"
#include "app/startup.h"
#include "app/update_banner.h"
#include "app/update_checker.h"
#include "kit/state/registry.h"
#include "kit/widgets/window_host.h"
#include "utils/download_storage.h"

#include <QApplication>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// "--theme light|dark" picks the theme instead of the platform (screenshots).
QString themeOption(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == u"--theme"_s && i + 1 < arguments.size())
            return arguments.at(i + 1);
        if (arg.startsWith(u"--theme="_s))
            return arg.mid(8);
    }
    return {};
}
} // namespace

int main(int argc, char *argv[])
{
    // The address search's web engine starts from a module loaded later; it shares its GL
    // contexts only if asked before the application exists. Costs nothing at start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setStyle(u"Fusion"_s);
    const QStringList arguments = QApplication::arguments();
    removeStaleDownloadFolders();

    const Startup::Result started = QCoro::waitFor(Startup::_initApp(arguments));
    if (!started.error.isEmpty()) {
        Startup::reportFailure(started.error);
        // Without a usable .env there is no window yet; a dialog says what to do about it.
        if (started.config.kind != ConfigProblem::Kind::None) {
            const QString theme = themeOption(arguments);
            applyTheme(theme.isEmpty() ? platformThemeMode() : theme);
            FirstRunDialog::run(started.config);
        }
        return 1;
    }
    std::unique_ptr<WindowHost> window(started.window);

    MyApp root;
    root.run(window.get(), themeOption(arguments));

    if (UpdateChecker *checker = Startup::updateChecker()) {
        auto offer = [host = window.get()](const UpdateOffer &o) { new UpdateBanner(o, host); };
        if (checker->offer())
            offer(*checker->offer());
        else
            QObject::connect(checker, &UpdateChecker::updateAvailable, window.get(), offer);
    }

    const QString script = Automation::scriptFromEnvironment();
    if (!script.isEmpty()) {
        auto *automation = new Automation(script, window.get(), window.get());
        if (window->hasPainted())
            automation->start();
        else
            QObject::connect(window.get(), &WindowHost::firstPainted, automation, &Automation::start);
    }

    const int code = app.exec();
    // Pages and their controllers go while the application still exists; then what no page owned.
    window.reset();
    Registry::instance().reset();
    return code;
}
