#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

#include "ui/snackbar_view.h"

// Shows one snackbar at a time in the window's snackbar layer: at the top, at most 560 wide,
// 8 below the top edge; slides in, stays, slides out. A new one replaces the one that shows.
class SnackbarPresenter : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kVisibleFor{1500};
    static constexpr std::chrono::milliseconds kSlide{300};
    static constexpr int kMaxWidth = 560;
    static constexpr int kTopGap = 8;

    static SnackbarPresenter &instance();

    // The layer is a child of the window kept above everything else; the presenter sizes it.
    void attach(QWidget *layer);
    QWidget *layer() const { return m_layer; }

    void show(const QString &title, const QString &message, const QColor &color,
              const SnackbarAction &action = {});
    // Slides the current snackbar away (no effect when none shows).
    void dismiss();
    SnackbarView *current() const { return m_current; }

Q_SIGNALS:
    void shown(const QString &title, const QString &message, const QColor &color);
    void hidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SnackbarPresenter(QObject *parent = nullptr);
    void place();
    void slideOut(int horizontalDirection);
    void drop(SnackbarView *view);

    QPointer<QWidget> m_layer;
    QPointer<SnackbarView> m_current;
    QTimer m_stayTimer;
};
