#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Keeps the theme mode on the desktop's light or dark setting while the program runs, until the
// user picks a theme with a theme button. Qt 6.4 has no colour-scheme signal: the desktop's
// switch arrives as a theme or palette change event, and the setting is read again then.
class SystemThemeFollower : public QObject
{
    Q_OBJECT

public:
    // readSystemMode gives "light" or "dark" (tests hand in their own desktop).
    explicit SystemThemeFollower(std::function<QString()> readSystemMode,
                                 QObject *parent = nullptr);
    ~SystemThemeFollower() override;

    bool isFollowing() const { return m_following; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    std::function<QString()> m_readSystemMode;
    bool m_following = true;
    bool m_pending = false;
    bool m_busy = false; // reading or applying: the palette events that causes are our own
};
