#pragma once

#include <QColor>
#include <QFrame>
#include <QPoint>

class QLabel;

// The look of one snackbar: surface background, thin grey border and shadow, round corners,
// a bold title over a light message, both in the colour of its kind. Swiping it sideways
// asks the presenter to take it away.
class SnackbarView : public QFrame
{
    Q_OBJECT

public:
    SnackbarView(const QString &title, const QString &message, const QColor &color,
                 QWidget *parent = nullptr);

    QString title() const;
    QString message() const;
    QColor color() const { return m_color; }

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
    QColor m_color;
    QPoint m_pressPos;
    QPoint m_restPos;
    bool m_dragging = false;
};
