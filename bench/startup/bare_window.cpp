// The yardstick: a Qt Widgets program that shows an empty window and exits once its first frame
// is painted, detected the same way as the program's own start-up hook.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {
class FirstFrame : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        if (window && event->type() == QEvent::Expose && window->isExposed() && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [] {
                std::fprintf(stdout, "painted\n");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_done = false;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1280, 720);
    window.winId();
    FirstFrame watcher;
    window.windowHandle()->installEventFilter(&watcher);
    window.show();
    return app.exec();
}
