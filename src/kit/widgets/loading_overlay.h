#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

// The window-wide loading overlay: a black mask at 50 % over the whole window with a white
// spinner and white status text, no box and no shadow. While it shows it takes every mouse,
// wheel and key event of the window, dialogs included.
class LoadingOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingOverlay(QWidget *parent = nullptr);

    // Shows the overlay with this text, replacing what showed.
    void showWith(const QString &text);
    void dismiss();
    bool isShowing() const { return m_showing; }
    QString text() const;

    // The mask over the window, the spinner and the status text.
    void setLook(const QColor &mask, const QColor &indicator, const QColor &textColor);
    QColor maskColor() const { return m_mask; }
    QColor indicatorColor() const { return m_indicator; }

Q_SIGNALS:
    void showingChanged(bool showing);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;

private:
    QLabel *m_label = nullptr;
    QTimer m_spin;
    int m_angle = 0;
    QColor m_mask{0, 0, 0, 128};
    QColor m_indicator{Qt::white};
    bool m_showing = false;
    QPointer<QWidget> m_focusBefore;
};
