#pragma once

#include "config/config_problem.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

class UpdateChecker;
class WindowHost;

// The start-up sequence, run once before the root. Every step that can fail reports one line
// of text instead of throwing; nothing of the window shows unless every step succeeded.
namespace Startup {

struct Result
{
    // Empty on success, else why start-up stopped.
    QString error;
    // Set when the .env is missing or unusable: the first-run dialog explains it.
    ConfigProblem config;
    WindowHost *window = nullptr;
};

QCoro::Task<Result> _initApp(const QStringList &arguments);
void _setupSupabase();
// Applies the window options and shows the window.
void _setupWindowManager(WindowHost *window);
void _setupOverlay(WindowHost *window);

// Says why start-up stopped, as one line on standard error.
void reportFailure(const QString &error);

// The background update check started by _initApp (null when no feed address is built in).
UpdateChecker *updateChecker();

} // namespace Startup
