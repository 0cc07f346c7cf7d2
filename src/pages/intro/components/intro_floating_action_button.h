#pragma once

#include <QToolButton>

// The round button at the bottom right of the login page that switches between the light and
// the dark theme: a sun while the dark theme is in use, a moon while the light one is.
class IntroFloatingActionButton : public QToolButton
{
    Q_OBJECT

public:
    explicit IntroFloatingActionButton(QWidget *parent = nullptr);

    static constexpr int kSize = 56;

private:
    void render();
};
