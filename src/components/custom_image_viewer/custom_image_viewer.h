#pragma once

#include <QList>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QToolButton;
class ZoomableImageView;

// One picture of the viewer: a public address (a saved attachment's url) or a local file.
struct ViewerImage
{
    QString source;
    QString name;
};

// Full-page viewer of a list of pictures: "n / m" in a pill at the top, a close button, one
// page per picture (zoom and pan), previous/next buttons only where they lead somewhere,
// paging by the buttons, the arrow keys or a horizontal drag. It changes nothing.
class CustomImageViewer : public QWidget
{
    Q_OBJECT

public:
    CustomImageViewer(int initialIndex, const QList<ViewerImage> &images, QWidget *parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    int count() const { return int(m_pages.size()); }
    ZoomableImageView *page(int index) const { return m_pages.value(index); }

    // Animates to that page (300 ms, ease in and out).
    void animateToPage(int index);

    static constexpr int pageDurationMs = 300;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setPosition(qreal position);
    void settle(int index);
    void layoutPages();
    void updateChrome();

    QList<ZoomableImageView *> m_pages;
    QWidget *m_pageArea = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QVariantAnimation m_animation;
    int m_currentIndex = 0;
    qreal m_position = 0;
    bool m_swiping = false;
    qreal m_swipeStartX = 0;
    qreal m_swipeStartPosition = 0;
};
