/*
 * Runs JavaScript in the web view named addressSearchWebView under a root widget and waits for its
 * result while events keep flowing. run sends the script once and polls until its callback fires
 * or the time runs out. waitFor calls run again and again, 100 ms apart, until the result converts
 * to true.
 */
#include "web_page_driver.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace WebPageDriver {

QVariant run(QWidget *root, const QString &script, int timeoutMs)
{
    auto *view = root ? root->findChild<QWebEngineView *>(u"addressSearchWebView"_s) : nullptr;
    if (!view)
        return {};
    struct Answer
    {
        bool done = false;
        QVariant value;
    };
    // Shared: an answer that comes after the wait gave up must not write into a dead frame.
    auto answer = std::make_shared<Answer>();
    view->page()->runJavaScript(script, [answer](const QVariant &value) {
        answer->value = value;
        answer->done = true;
    });
    QElapsedTimer clock;
    clock.start();
    // QTest::qWait processes events, and that is what lets the callback run and set done; a plain
    // sleep would only wait out the timeout.
    while (!answer->done && clock.elapsed() < timeoutMs)
        QTest::qWait(20);
    return answer->value;
}

bool waitFor(QWidget *root, const QString &script, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // Each attempt may take up to 2 s, so the total wait can overshoot timeoutMs by that much.
        if (run(root, script, 2000).toBool())
            return true;
        QTest::qWait(100);
    }
    return false;
}

} // namespace WebPageDriver
