/*
 * Connects the state side's remote presenter and focus handle to widgets. A file-local presenter
 * turns each hold into an overlay hold, gives the navigator's top route as the current form,
 * closes forms through the navigator and shows results as snackbars. installWidgetPresenters
 * installs one static instance of it, along with focus callbacks that act only on widgets.
 */
#include "kit/widgets/widget_presenters.h"

#include "kit/state/focus_handle.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/remote_presenter.h"
#include "kit/widgets/route_frame.h"
#include "ui/custom_snackbar.h"

#include <QWidget>

namespace {
// The caller owns this box through the base Hold pointer, so the overlay hold inside it lasts
// exactly as long as the returned hold.
struct OverlayHoldBox final : RemotePresenter::Hold
{
    explicit OverlayHoldBox(const QString &text) : hold(text) {}
    OverlayHold hold;
};

class WidgetRemotePresenter final : public RemotePresenter
{
public:
    std::unique_ptr<Hold> hold(const QString &text) override
    {
        return std::make_unique<OverlayHoldBox>(text);
    }
    QObject *currentForm() override { return Navigator::instance().topRoute(); }
    void closeForm(QObject *form) override
    {
        // Only a RouteFrame is closed; any other object, or null, is left as it is.
        if (auto *frame = qobject_cast<RouteFrame *>(form))
            Navigator::instance().closeRoute(frame);
    }
    void showSuccess(const QString &title, const QString &message) override
    {
        CustomSnackbar::showSuccessSnackbar(title, message);
    }
    void showFailure(const QString &title, const QString &message) override
    {
        CustomSnackbar::showFailSnackbar(title, message);
    }
};
} // namespace

void installWidgetPresenters()
{
    // A function-local static: every call installs the same presenter object, which lives to the
    // end of the process.
    static WidgetRemotePresenter presenter;
    RemotePresenter::install(&presenter);
    // Each callback casts to QWidget and does nothing for any other object; hasFocus gives false
    // for those.
    FocusHandle::setDriver({
        .focus = [](QObject *o) {
            if (auto *w = qobject_cast<QWidget *>(o))
                w->setFocus(Qt::OtherFocusReason);
        },
        .clear = [](QObject *o) {
            if (auto *w = qobject_cast<QWidget *>(o))
                w->clearFocus();
        },
        .hasFocus = [](QObject *o) {
            auto *w = qobject_cast<QWidget *>(o);
            return w && w->hasFocus();
        },
    });
}
