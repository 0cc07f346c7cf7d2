/*
 * Sets up the offscreen window a test drives and, through connections made in the constructor,
 * appends every snackbar to snacks and every overlay text to overlayTexts. The host is owned by a
 * unique_ptr, so it is destroyed only after the destructor body has reset the Registry.
 */
#include "test_window.h"

#include "kit/widgets/loading_overlay.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/widgets/widget_presenters.h"
#include "ui/snackbar_presenter.h"

#include <QTest>

TestWindow::TestWindow(QSize size) : m_host(std::make_unique<WindowHost>())
{
    installWidgetPresenters();
    m_host->resize(size);
    m_host->show();
    connect(&SnackbarPresenter::instance(), &SnackbarPresenter::shown, this,
            [this](const QString &title, const QString &message) {
                snacks.append({title, message});
            });
    // Only the overlay's appearance is recorded, with the text Overlay reports at that moment;
    // hiding adds nothing.
    connect(m_host->overlay(), &LoadingOverlay::showingChanged, this, [this](bool showing) {
        if (showing)
            overlayTexts << Overlay::text();
    });
}

TestWindow::~TestWindow()
{
    // Controllers first: they may still refer to the window's overlay and dialogs.
    Registry::instance().reset();
}

void TestWindow::clearRecords()
{
    snacks.clear();
    overlayTexts.clear();
}
