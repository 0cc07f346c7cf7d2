/*
 * Holds the process-wide mode as a bindable property that only ever stores "light" or "dark" and
 * signals modeChanged through the property.
 */
#include "themes/theme_mode.h"

ThemeMode::ThemeMode(QObject *parent) : QObject(parent) {}

ThemeMode &ThemeMode::instance()
{
    static ThemeMode mode;
    return mode;
}

QString ThemeMode::mode() const
{
    return m_mode.value();
}

void ThemeMode::setMode(const QString &mode)
{
    // Any string other than "dark", empty or misspelt included, is stored as "light".
    m_mode = mode == QLatin1String("dark") ? QStringLiteral("dark") : QStringLiteral("light");
}

QBindable<QString> ThemeMode::bindableMode()
{
    return &m_mode;
}

bool ThemeMode::isDark() const
{
    return m_mode.value() == QLatin1String("dark");
}

void ThemeMode::toggle()
{
    setMode(isDark() ? QStringLiteral("light") : QStringLiteral("dark"));
}
