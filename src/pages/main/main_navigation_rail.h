#pragma once

#include "pages/main/main_destination.h"

#include <QButtonGroup>
#include <QList>
#include <QPropertyNotifier>
#include <QScrollArea>

class MainController;
class QToolButton;
class RailDestinationButton;

// The rail along the main page's left edge: the chat button, the seven destinations, and at
// the bottom the my-page button and the theme switch. It scrolls when the window is too low.
class MainNavigationRail : public QScrollArea
{
    Q_OBJECT

public:
    explicit MainNavigationRail(const QList<MainDestination> &destinations,
                                QWidget *parent = nullptr);

    RailDestinationButton *destinationButton(int index) const;
    QToolButton *chatButton() const { return m_chat; }
    QToolButton *myPageButton() const { return m_myPage; }
    QToolButton *themeButton() const { return m_theme; }

private:
    void applyTheme();
    void selectFromController();

    MainController *m_controller = nullptr;
    QButtonGroup m_group;
    QList<RailDestinationButton *> m_destinations;
    QToolButton *m_chat = nullptr;
    QToolButton *m_myPage = nullptr;
    QToolButton *m_theme = nullptr;
    QPropertyNotifier m_selectionNotifier;
};
