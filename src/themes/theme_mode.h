#pragma once

#include <QObject>
#include <QProperty>
#include <QString>

// The theme mode of the running process: "light" or "dark". Chosen at start from the platform,
// switched by the theme buttons; never stored.
class ThemeMode : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged BINDABLE bindableMode)

public:
    static ThemeMode &instance();

    QString mode() const;
    void setMode(const QString &mode);
    QBindable<QString> bindableMode();
    bool isDark() const;
    // Light when the current theme is dark, dark otherwise.
    void toggle();

Q_SIGNALS:
    void modeChanged(const QString &mode);

private:
    explicit ThemeMode(QObject *parent = nullptr);
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ThemeMode, QString, m_mode, QStringLiteral("light"),
                                         &ThemeMode::modeChanged)
};
