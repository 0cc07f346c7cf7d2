/*
 * Keeps one process-wide pointer to the installed presenter. Without one, it falls back to a
 * presenter whose hold is an empty object and whose other calls do nothing, so operations also run
 * with no window.
 */
#include "kit/state/remote_presenter.h"

namespace {
class SilentPresenter final : public RemotePresenter
{
public:
    std::unique_ptr<Hold> hold(const QString &) override { return std::make_unique<Hold>(); }
    QObject *currentForm() override { return nullptr; }
    void closeForm(QObject *) override {}
    void showSuccess(const QString &, const QString &) override {}
    void showFailure(const QString &, const QString &) override {}
};

RemotePresenter *&installed()
{
    static RemotePresenter *presenter = nullptr;
    return presenter;
}
} // namespace

RemotePresenter &RemotePresenter::current()
{
    static SilentPresenter silent;
    RemotePresenter *p = installed();
    return p ? *p : silent;
}

void RemotePresenter::install(RemotePresenter *presenter)
{
    installed() = presenter;
}
