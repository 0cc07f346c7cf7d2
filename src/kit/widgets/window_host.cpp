/*
 * Builds the main window's four child layers, keeps them in order and sizes them to the window. It
 * asks before closing when a form has unsaved changes and reports the first painted frame once.
 * The constructor registers the host as the global instance and attaches it to the navigator and
 * the snackbar presenter. The destructor detaches both, and releases the snackbar presenter only
 * while it still holds this host's layer.
 */
#include "kit/widgets/window_host.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/confirm_dialog.h"
#include "kit/widgets/form_scaffold.h"
#include "kit/widgets/loading_overlay.h"
#include "kit/widgets/navigator.h"
#include "ui/snackbar_presenter.h"

#include <QCloseEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// A QPointer turns null when the host is destroyed, so instance() never returns a destroyed host.
QPointer<WindowHost> g_host;
}

WindowHost::WindowHost(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"windowHost"_s);
    g_host = this;

    m_pageLayer = new QWidget(this);
    m_pageLayer->setObjectName(u"pageLayer"_s);
    m_pageStack = new QStackedLayout(m_pageLayer);
    m_pageStack->setContentsMargins(0, 0, 0, 0);

    m_dialogLayer = new QWidget(this);
    m_dialogLayer->setObjectName(u"dialogLayer"_s);
    m_dialogLayer->hide();

    m_overlay = new LoadingOverlay(this);

    m_snackbarLayer = new QWidget(this);
    m_snackbarLayer->setObjectName(u"snackbarLayer"_s);
    m_snackbarLayer->hide();

    // The overlay may show after another layer was raised, so each change in its showing state
    // puts the layers back in order.
    connect(m_overlay, &LoadingOverlay::showingChanged, this, [this] { restack(); });

    Navigator::instance().attach(this);
    SnackbarPresenter::instance().attach(m_snackbarLayer);
    restack();
}

WindowHost::~WindowHost()
{
    Navigator::instance().detach(this);
    // Another host may have attached its own layer since this one did; that attachment is left
    // alone.
    if (SnackbarPresenter::instance().layer() == m_snackbarLayer)
        SnackbarPresenter::instance().attach(nullptr);
}

WindowHost *WindowHost::instance()
{
    return g_host;
}

void WindowHost::restack()
{
    // Each raise puts a layer on top, so raising the dialog layer, then the overlay, then the
    // snackbar layer leaves the snackbar layer topmost.
    m_pageLayer->lower();
    m_dialogLayer->raise();
    m_overlay->raise();
    m_snackbarLayer->raise();
}

void WindowHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageLayer->setGeometry(rect());
    m_dialogLayer->setGeometry(rect());
    // Each dialog widget fills the whole dialog layer.
    for (QObject *child : m_dialogLayer->children()) {
        if (auto *w = qobject_cast<QWidget *>(child))
            w->setGeometry(m_dialogLayer->rect());
    }
    m_overlay->setGeometry(rect());
}

bool WindowHost::hasUnsavedForm() const
{
    const QList<FormScaffold *> forms = findChildren<FormScaffold *>();
    return std::any_of(forms.cbegin(), forms.cend(), [](const FormScaffold *form) {
        return form->isOpen() && form->hasUnsavedChanges();
    });
}

void WindowHost::closeEvent(QCloseEvent *event)
{
    if (!m_closeConfirmed && hasUnsavedForm()) {
        // The question is an in-window dialog: keep the window and close it again on "예".
        event->ignore();
        // A second close while the question is showing is ignored, so only one question is ever
        // open.
        if (m_askingToClose)
            return;
        m_askingToClose = true;
        runFor(this, ConfirmDialog::askLeave(), [this](bool yes) {
            m_askingToClose = false;
            if (!yes)
                return;
            // With "예", close() runs closeEvent again and this flag skips the check. The flag is
            // cleared before accepting, so a later close asks again.
            m_closeConfirmed = true;
            close();
        });
        return;
    }
    m_closeConfirmed = false;
    Q_EMIT closing();
    event->accept();
}

void WindowHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The native window's events are watched only until the first expose, and only if a native
    // window exists.
    if (!m_painted && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool WindowHost::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_painted && watched == windowHandle() && event->type() == QEvent::Expose
        && windowHandle()->isExposed()) {
        m_painted = true;
        windowHandle()->removeEventFilter(this);
        // The expose paints and flushes the frame; report it once that is done.
        QTimer::singleShot(0, this, [this] { Q_EMIT firstPainted(); });
    }
    return QWidget::eventFilter(watched, event);
}
