#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <coroutine>
#include <memory>
#include <vector>

class QFrame;

// How a route ended, shared with whoever awaits it so the answer outlives the route's widgets.
struct RouteResult
{
    bool finished = false;
    QVariant value;
    std::vector<std::coroutine_handle<>> waiters;
};

// co_await RouteResultAwaiter{state}: resumes with the value the route was closed with.
struct RouteResultAwaiter
{
    std::shared_ptr<RouteResult> state;
    bool await_ready() const noexcept { return !state || state->finished; }
    void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
    QVariant await_resume() const { return state ? state->value : QVariant(); }
};

// The navigator's holder of one page or dialog. It exists before the page or dialog is built,
// so the registry can record it as the owner of the controllers that the build looks up; its
// destruction is what discards them. A dialog frame covers the window with its barrier and
// centres the dialog on it.
class RouteFrame : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Page, Dialog };

    RouteFrame(Kind kind, bool owning, bool barrierDismissible, QWidget *parent = nullptr);
    ~RouteFrame() override;

    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    Kind kind() const { return m_kind; }
    bool owning() const { return m_owning; }
    bool barrierDismissible() const { return m_barrierDismissible; }

    // Resumes whoever awaits the route and emits finished, once; later calls do nothing.
    void finish(const QVariant &result);
    bool isFinished() const { return m_result->finished; }
    QVariant result() const { return m_result->value; }
    std::shared_ptr<RouteResult> resultState() const { return m_result; }

    // Where the focus was when another route covered this one.
    void rememberFocus(QWidget *widget) { m_focus = widget; }
    void restoreFocus();

Q_SIGNALS:
    void finished(const QVariant &result);
    void barrierClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeDialog();
    // Ends the route with result once: true the first time.
    bool resumeWaiters(const QVariant &result);

    Kind m_kind;
    bool m_owning;
    bool m_barrierDismissible;
    std::shared_ptr<RouteResult> m_result = std::make_shared<RouteResult>();
    QPointer<QWidget> m_content;
    QFrame *m_surface = nullptr;
    QPointer<QWidget> m_focus;
};
