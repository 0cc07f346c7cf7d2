#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <stdexcept>

class ConfigError : public std::runtime_error
{
public:
    enum class Reason { NotFound, Unreadable, Empty, NotLoaded };
    ConfigError(Reason reason, const QString &message);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// The KEY=VALUE settings of the .env file, loaded once at start and read anywhere after.
// Accepted lines: KEY=VALUE, optionally prefixed by "export "; blank lines and lines starting
// with '#' are skipped; a value in matching single or double quotes loses them; an unquoted
// value ends at a " #" comment.
class EnvConfig
{
public:
    static EnvConfig &instance();

    // Throws ConfigError for a missing, unreadable or empty file. Replaces what was loaded.
    void load(const QString &path);
    void loadFromMap(const QMap<QString, QString> &values);
    bool isLoaded() const { return m_loaded; }

    // Throws ConfigError when nothing has been loaded yet.
    QString value(const QString &key, const QString &fallback = {}) const;

    static QMap<QString, QString> parse(const QString &text);

    // Where the .env may be, in the order looked at: "--env FILE" or "--env=FILE" among the
    // arguments, else the environment variable SOLMARU_ENV_FILE (each alone), else ".env" in the
    // user's config folder, then ".env" beside the executable (Contents/Resources on macOS).
    static QStringList candidates(const QStringList &arguments);
    // The first candidate that exists, else the first one (where a new .env belongs).
    static QString locate(const QStringList &arguments);
    // ".env" in the user's config folder (~/.config/solmaru on Linux).
    static QString userConfigPath();

private:
    QMap<QString, QString> m_values;
    bool m_loaded = false;
};
