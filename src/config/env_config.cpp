/*
 * Finds, reads and parses the .env settings. candidates and locate choose the file path from the
 * arguments, an environment variable or two fixed places. load reads and checks that file, and
 * parse splits its text into KEY=VALUE pairs, running unquote on each value. The single instance
 * holds the map. value throws until load or loadFromMap has run, so start-up must load before
 * anything reads a setting.
 */
#include "config/env_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringView>

using namespace Qt::StringLiterals;

namespace {

// Trims the value, then drops one pair of matching quotes or cuts the value at a comment. For
// example, "a b" # x gives a b, because the closing quote at index 4 ends the value and the rest
// is ignored. The text abc #x gives abc, but abc#x stays whole.
QString unquote(QStringView raw)
{
    const QStringView value = raw.trimmed();
    if (value.isEmpty())
        return {};
    const QChar first = value.front();
    if (first == u'"' || first == u'\'') {
        const qsizetype closing = value.indexOf(first, 1);
        if (closing > 0)
            return value.mid(1, closing - 1).toString();
        return value.toString(); // no closing quote: taken as written
    }
    // An unquoted value ends where a comment starts; '#' inside a word (a URL fragment) stays.
    for (qsizetype i = 1; i < value.size(); ++i) {
        // The loop starts at 1, so value[i - 1] always exists. A value that begins with '#' is
        // therefore kept whole.
        if (value[i] == u'#' && value[i - 1].isSpace())
            return value.left(i).trimmed().toString();
    }
    return value.toString();
}

} // namespace

ConfigError::ConfigError(Reason reason, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_reason(reason)
{
}

EnvConfig &EnvConfig::instance()
{
    // The object is built on the first call and then shared by every later call.
    static EnvConfig config;
    return config;
}

QMap<QString, QString> EnvConfig::parse(const QString &text)
{
    QMap<QString, QString> values;
    const QStringList lines = text.split(u'\n');
    for (const QString &rawLine : lines) {
        QStringView line = QStringView(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // "export " is seven characters, so mid(7) drops the word together with its space or tab.
        if (line.startsWith(u"export ") || line.startsWith(u"export\t"))
            line = line.mid(7).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        // A line without '=', or one that starts with '=', has no key and is skipped.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        if (key.isEmpty() || key.contains(u' ') || key.contains(u'\t'))
            continue;
        // insert replaces any earlier entry, so when a key appears twice the later line wins.
        values.insert(key, unquote(line.mid(equals + 1)));
    }
    return values;
}

void EnvConfig::load(const QString &path)
{
    if (path.isEmpty())
        throw ConfigError(ConfigError::Reason::NotFound, u"No configuration file was named"_s);
    QFile file(path);
    if (!file.exists())
        throw ConfigError(ConfigError::Reason::NotFound, u"Configuration file not found: %1"_s.arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigError(ConfigError::Reason::Unreadable, u"Cannot read configuration file %1: %2"_s.arg(QDir::toNativeSeparators(path),
                                                                          file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    // A UTF-8 byte order mark decodes to U+FEFF. Without this removal it would become part of the
    // first key.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // A file holding only whitespace or newlines counts as empty.
    if (text.trimmed().isEmpty())
        throw ConfigError(ConfigError::Reason::Empty, u"Configuration file is empty: %1"_s.arg(QDir::toNativeSeparators(path)));
    // The whole map is replaced, so settings from an earlier load do not survive.
    m_values = parse(text);
    m_loaded = true;
}

void EnvConfig::loadFromMap(const QMap<QString, QString> &values)
{
    m_values = values;
    m_loaded = true;
}

QString EnvConfig::value(const QString &key, const QString &fallback) const
{
    // It throws rather than returning fallback, so a read made before loading cannot pass
    // unnoticed.
    if (!m_loaded)
        throw ConfigError(ConfigError::Reason::NotLoaded, u"The configuration was read before it was loaded (key %1)"_s.arg(key));
    return m_values.value(key, fallback);
}

QString EnvConfig::userConfigPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/.env"_s;
}

QStringList EnvConfig::candidates(const QStringList &arguments)
{
    // Starts at 1 to skip the program name. An "--env" with nothing after it gives one empty path;
    // load later rejects that path as NotFound.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == "--env"_L1)
            return {i + 1 < arguments.size() ? arguments.at(i + 1) : QString()};
        // "--env=" is six characters, and mid(6) keeps what follows it, which may be empty.
        if (argument.startsWith("--env="_L1))
            return {argument.mid(6)};
    }
    const QString fromEnvironment = qEnvironmentVariable("SOLMARU_ENV_FILE");
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment};
#ifdef Q_OS_MACOS
    const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../Resources/.env"_s);
#else
    const QString beside = QCoreApplication::applicationDirPath() + u"/.env"_s;
#endif
    return {userConfigPath(), beside};
}

QString EnvConfig::locate(const QStringList &arguments)
{
    const QStringList paths = candidates(arguments);
    for (const QString &path : paths) {
        if (!path.isEmpty() && QFileInfo::exists(path))
            return path;
    }
    // Every branch of candidates returns at least one path, so constFirst always has an element.
    // When no file exists, this is the user config path or the one path given.
    return paths.constFirst();
}
