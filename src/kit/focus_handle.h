#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Lets a controller move the keyboard focus without knowing the view: the view attaches its
// widget, the controller asks for focus. A request made before the view attached is kept and
// served on attach.
class FocusHandle : public QObject
{
    Q_OBJECT

public:
    explicit FocusHandle(QObject *parent = nullptr);

    void attach(QWidget *widget);
    QWidget *widget() const { return m_widget; }

    void requestFocus();
    void unfocus();
    bool hasFocus() const;

Q_SIGNALS:
    void focusChanged(bool hasFocus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_widget;
    bool m_pending = false;
};
