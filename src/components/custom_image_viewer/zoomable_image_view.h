#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

// One page of the image viewer: a picture fitted to the page, zoomed with the wheel or a double
// click and panned by dragging while zoomed. The picture is decoded no larger than the screen
// times the zoom, and decoded again, larger, when zooming in needs more detail.
class ZoomableImageView : public QWidget
{
    Q_OBJECT

public:
    ZoomableImageView(const QString &source, const QString &name, QWidget *parent = nullptr);

    // Starts loading once; the viewer calls it for the current page and its neighbours.
    void ensureLoaded();
    bool isZoomed() const { return m_zoom > 1.001; }
    void resetZoom();
    // Drops the decoded picture of a page far from the one shown; it loads again when it comes near.
    void release();
    qreal zoom() const { return m_zoom; }
    bool hasFailed() const { return m_failed; }
    bool hasImage() const { return !m_image.isNull(); }
    QSize decodedSize() const { return m_image.size(); }

Q_SIGNALS:
    void loaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void load(QSize bound);
    QSize decodeBound() const;
    QRectF imageRect() const;
    void setZoom(qreal zoom, QPointF anchor);
    void clampPan();

    QString m_source;
    QImage m_image;
    QSize m_requested;
    bool m_started = false;
    bool m_failed = false;
    bool m_loading = false;
    qreal m_zoom = 1.0;
    QPointF m_pan;
    QPointF m_dragStart;
    QPointF m_panStart;
    bool m_dragging = false;
    QTimer m_sharpen;
};
