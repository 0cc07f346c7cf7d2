#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QTabWidget;
class RestockBlindController;

// The restock destination: the blind restock schedule and the curtain placeholder. The title-bar
// actions and the floating add button follow the selected tab.
class RestockScreen : public QWidget
{
    Q_OBJECT

public:
    explicit RestockScreen(QWidget *parent = nullptr);

    QTabWidget *tabWidget() const { return m_tabs; }

    static constexpr int blindTabIndex = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildActions();
    void buildFloatingActionButton();
    void styleFloatingActionButton();
    void placeFloatingActionButton();
    void onTabChanged();

    QPointer<RestockBlindController> m_controller;
    QTabWidget *m_tabs = nullptr;
    QHBoxLayout *m_actions = nullptr;
    QPushButton *m_floatingButton = nullptr;
};
