/*
 * Follows the desktop's light or dark setting. The application-wide event filter turns theme and
 * palette change events into one deferred follow() call, which reads the mode through the function
 * passed in and applies it to ThemeMode. Any modeChanged raised outside follow() ends following
 * for the rest of the run.
 */
#include "app/system_theme_follower.h"

#include "themes/theme_mode.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

SystemThemeFollower::SystemThemeFollower(std::function<QString()> readSystemMode, QObject *parent)
    : QObject(parent),
      m_readSystemMode(std::move(readSystemMode))
{
    qApp->installEventFilter(this);
    // A change that is not ours is the user's choice, and it stands.
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this, [this] {
        if (!m_busy)
            m_following = false;
    });
}

SystemThemeFollower::~SystemThemeFollower()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool SystemThemeFollower::eventFilter(QObject *watched, QEvent *event)
{
    // Every window gets its own ThemeChange: one look serves them all.
    const bool themeEvent = event->type() == QEvent::ThemeChange
        || (event->type() == QEvent::ApplicationPaletteChange && watched == qApp);
    // m_pending merges the burst of per-window events into one queued call. The zero-delay timer
    // runs it after the current event has been handled.
    if (themeEvent && m_following && !m_busy && !m_pending) {
        m_pending = true;
        QTimer::singleShot(0, this, &SystemThemeFollower::follow);
    }
    return QObject::eventFilter(watched, event);
}

void SystemThemeFollower::follow()
{
    m_pending = false;
    if (!m_following)
        return;
    m_busy = true;
    const QString mode = m_readSystemMode();
    // Any other answer, such as an empty string, leaves the current mode as it is.
    if (mode == u"light" || mode == u"dark")
        ThemeMode::instance().setMode(mode);
    m_busy = false;
}
