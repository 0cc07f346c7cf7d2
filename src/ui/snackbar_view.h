#pragma once

#include <QColor>
#include <QFrame>
#include <QPoint>

#include <functional>

class QLabel;
class QPushButton;

// A snackbar's one action, such as "열기" after a file was saved; empty text: none.
struct SnackbarAction
{
    QString text;
    std::function<void()> run;
};

// The look of one snackbar: surface background, thin grey border and shadow, round corners,
// a bold title over a light message, both in the colour of its kind. Swiping it sideways
// asks the presenter to take it away.
class SnackbarView : public QFrame
{
    Q_OBJECT

public:
    SnackbarView(const QString &title, const QString &message, const QColor &color,
                 QWidget *parent = nullptr, const SnackbarAction &action = {});

    QString title() const;
    QString message() const;
    QColor color() const { return m_color; }
    // The action's button (objectName snackbarActionButton), or null.
    QPushButton *actionButton() const { return m_action; }

Q_SIGNALS:
    void swipedAway(int direction);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applySurface();

    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_action = nullptr;
    QColor m_color;
    QPoint m_pressPos;
    QPoint m_restPos;
    bool m_dragging = false;
};
