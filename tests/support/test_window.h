#pragma once

#include "kit/widgets/window_host.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

// The program's window for a test, shown offscreen, with what it showed recorded: every snackbar
// as {title, message} and the loading overlay's text each time it appeared. Destroying it ends
// the test's world: every controller is discarded, then the window goes.
class TestWindow : public QObject
{
    Q_OBJECT

public:
    explicit TestWindow(QSize size = QSize(1000, 700));
    ~TestWindow() override;

    WindowHost *host() const { return m_host.get(); }

    QList<QStringList> snacks;
    QStringList overlayTexts;
    void clearRecords();

private:
    std::unique_ptr<WindowHost> m_host;
};
