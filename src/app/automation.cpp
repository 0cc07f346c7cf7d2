/*
 * Runs a semicolon-separated script of steps against a window, one step per timer tick, so the
 * event loop can paint and settle between them. runNext takes the next step and handles waits
 * itself. It hands every other step to runStep and schedules itself again unless the step was
 * close or quit. A failing step is reported on stderr and through stepFailed and marks the run as
 * failed, but it does not stop the run. That failure later turns into exit code 3.
 */
#include "app/automation.h"

#include "themes/theme_mode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
constexpr int kStepGapMs = 400;

// Returns the first visible widget with that object name among the window's descendants, or null;
// hidden widgets of the same name are skipped.
QWidget *findVisible(QWidget *window, const QString &name)
{
    const auto candidates = window->findChildren<QWidget *>(name);
    for (QWidget *w : candidates) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

// Buttons are clicked through their own API. Any other widget gets a synthetic press and release
// at its centre, and the release carries no held buttons because the left one has just been let
// go.
void clickWidget(QWidget *widget)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->click();
        return;
    }
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}
} // namespace

Automation::Automation(const QString &script, QWidget *window, QObject *parent)
    : QObject(parent), m_window(window)
{
    // Blank steps, including ones of only spaces between two semicolons, are dropped, so "click:a;
    // ;quit" yields two steps.
    for (const QString &step : script.split(u';', Qt::SkipEmptyParts)) {
        if (!step.trimmed().isEmpty())
            m_steps.append(step.trimmed());
    }
}

QString Automation::scriptFromEnvironment()
{
    return qEnvironmentVariable("SOLMARU_AUTOMATION");
}

void Automation::start()
{
    QTimer::singleShot(0, this, &Automation::runNext);
}

void Automation::runNext()
{
    // The window is held by a QPointer, so once it is destroyed the run stops instead of touching
    // it.
    if (m_next >= m_steps.size() || !m_window)
        return;
    const QString step = m_steps.at(m_next++);
    if (step.startsWith(u"wait:"_s)) {
        bool ok = false;
        const int ms = step.mid(5).toInt(&ok);
        // A bad or negative delay waits 0 ms: "wait:abc" and "wait:-5" both go straight on.
        QTimer::singleShot(ok && ms >= 0 ? ms : 0, this, &Automation::runNext);
        return;
    }
    if (!runStep(step)) {
        std::fprintf(stderr, "solmaru automation: step failed: %s\n", qPrintable(step));
        m_failed = true;
        Q_EMIT stepFailed(step);
    }
    if (step == u"quit"_s || step == u"close"_s)
        return;
    // Give the window time to settle after steps that change it; checks and pictures do not.
    const bool changes = step.startsWith(u"click:"_s) || step.startsWith(u"tab:"_s)
        || step.startsWith(u"theme:"_s)
        || step.startsWith(u"resize:"_s);
    QTimer::singleShot(changes ? kStepGapMs : 0, this, &Automation::runNext);
}

bool Automation::runStep(const QString &step)
{
    const qsizetype colon = step.indexOf(u':');
    const QString verb = colon < 0 ? step : step.left(colon);
    const QString arg = colon < 0 ? QString() : step.mid(colon + 1);
    if (verb == u"click"_s) {
        QWidget *target = findVisible(m_window, arg);
        if (!target)
            return false;
        clickWidget(target);
        return true;
    }
    if (verb == u"tab"_s) {
        const qsizetype equals = arg.lastIndexOf(u'=');
        bool ok = false;
        // The name is everything before the last '=', so "tab:orders=2" selects index 2 of the
        // widget named "orders". Without '=', ok stays false and the step fails.
        const int index = equals < 0 ? -1 : arg.mid(equals + 1).toInt(&ok);
        auto *tabs = qobject_cast<QTabWidget *>(findVisible(m_window, arg.left(equals)));
        if (!tabs || !ok || index < 0 || index >= tabs->count())
            return false;
        tabs->setCurrentIndex(index);
        return true;
    }
    if (verb == u"mark"_s) {
        std::fprintf(stdout, "%s\n", qPrintable(arg.isEmpty() ? u"mark"_s : arg));
        std::fflush(stdout);
        return true;
    }
    if (verb == u"expect"_s)
        return findVisible(m_window, arg) != nullptr;
    if (verb == u"theme"_s) {
        ThemeMode::instance().setMode(arg);
        return true;
    }
    if (verb == u"resize"_s) {
        const QStringList parts = arg.split(u'x');
        if (parts.size() != 2)
            return false;
        // Non-numeric sizes become 0, which the window's minimum size then bounds.
        m_window->resize(parts.at(0).toInt(), parts.at(1).toInt());
        return true;
    }
    if (verb == u"grab"_s)
        return !arg.isEmpty() && m_window->grab().save(arg, "PNG");
    if (verb == u"close"_s) {
        const bool closed = m_window->close();
        // Closing ends the run, so a failed run asks for exit code 3 here, as quit would.
        if (m_failed)
            QCoreApplication::exit(3);
        return closed;
    }
    if (verb == u"quit"_s) {
        // A run with a failed step ends with exit code 3, so scripts and tests notice.
        QCoreApplication::exit(m_failed ? 3 : 0);
        return true;
    }
    return false;
}
