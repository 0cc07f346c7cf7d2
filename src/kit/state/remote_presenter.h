#pragma once

#include <QString>

#include <memory>

class QObject;

// What a remote operation shows while it runs and when it ends. The state side only reports
// it; the widgets side installs the presenter that shows it (the loading overlay, snackbars,
// closing the form) when the window starts. Without one nothing is shown.
class RemotePresenter
{
public:
    // Shown while it lives (the overlay text).
    struct Hold
    {
        virtual ~Hold() = default;
    };

    virtual ~RemotePresenter() = default;

    virtual std::unique_ptr<Hold> hold(const QString &text) = 0;
    // The form on top when a write starts: a successful write closes it later.
    virtual QObject *currentForm() = 0;
    virtual void closeForm(QObject *form) = 0;
    virtual void showSuccess(const QString &title, const QString &message) = 0;
    virtual void showFailure(const QString &title, const QString &message) = 0;

    // The installed presenter, else one that shows nothing.
    static RemotePresenter &current();
    // Not owned; nullptr uninstalls.
    static void install(RemotePresenter *presenter);
};
