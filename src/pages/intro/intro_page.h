#pragma once

#include <QWidget>

class IntroBody;
class IntroController;
class IntroFloatingActionButton;
class QScrollArea;

// The login page: the login form centred in a column at most 320 wide, scrolling when the
// window is too low, and the theme button floating at the bottom right.
class IntroPage : public QWidget
{
    Q_OBJECT

public:
    explicit IntroPage(QWidget *parent = nullptr);

    IntroBody *body() const { return m_body; }
    IntroFloatingActionButton *floatingActionButton() const { return m_fab; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeFloatingActionButton();

    QScrollArea *m_scroll = nullptr;
    IntroBody *m_body = nullptr;
    IntroFloatingActionButton *m_fab = nullptr;
};
