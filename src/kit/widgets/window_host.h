#pragma once

#include <QPointer>
#include <QWidget>

class LoadingOverlay;
class QStackedLayout;

// The main window and its layers, bottom to top: page stack, dialog layer, loading overlay,
// snackbar layer. The navigator, the overlay helpers and the snackbars all reach the window
// through WindowHost::instance().
class WindowHost : public QWidget
{
    Q_OBJECT

public:
    explicit WindowHost(QWidget *parent = nullptr);
    ~WindowHost() override;

    // The most recently built host that still exists.
    static WindowHost *instance();

    QStackedLayout *pageStack() const { return m_pageStack; }
    QWidget *pageLayer() const { return m_pageLayer; }
    QWidget *dialogLayer() const { return m_dialogLayer; }
    LoadingOverlay *overlay() const { return m_overlay; }
    QWidget *snackbarLayer() const { return m_snackbarLayer; }

    // Keeps the layers in their order after one of them was raised or shown.
    void restack();
    bool hasPainted() const { return m_painted; }

    // A form of an open page or dialog has unsaved changes.
    bool hasUnsavedForm() const;

Q_SIGNALS:
    // The user closes the window (after agreeing to drop unsaved changes). Receivers run
    // before the window goes away.
    void closing();
    // The first frame of the window was painted.
    void firstPainted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_pageLayer = nullptr;
    QStackedLayout *m_pageStack = nullptr;
    QWidget *m_dialogLayer = nullptr;
    LoadingOverlay *m_overlay = nullptr;
    QWidget *m_snackbarLayer = nullptr;
    bool m_painted = false;
    // The leave question of a window close is showing, or was answered "예".
    bool m_askingToClose = false;
    bool m_closeConfirmed = false;
};
