#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// Lets a controller move the keyboard focus without knowing the view: the view attaches its
// widget, the controller asks for focus. A request made before the view attached is kept and
// served on attach. The handle holds the widget as a plain object; the widgets side installs
// how focus is moved (installWidgetPresenters), so the state side links no widget code.
class FocusHandle : public QObject
{
    Q_OBJECT

public:
    // How the widgets side moves the focus of an attached object.
    struct Driver
    {
        std::function<void(QObject *)> focus;
        std::function<void(QObject *)> clear;
        std::function<bool(QObject *)> hasFocus;
    };
    static void setDriver(Driver driver);

    explicit FocusHandle(QObject *parent = nullptr);

    void attach(QObject *target);
    QObject *target() const { return m_target; }

    void requestFocus();
    void unfocus();
    bool hasFocus() const;

Q_SIGNALS:
    void focusChanged(bool hasFocus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QObject> m_target;
    bool m_pending = false;
};
