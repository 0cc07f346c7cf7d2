/*
 * Builds icons that draw a single-colour SVG in a chosen colour. svgIcon wraps a
 * TintedSvgIconEngine, and Qt calls the engine to paint or for a pixmap. paint converts the target
 * rect to device pixels and goes through pixmap. pixmap renders the SVG, floods its opaque pixels
 * with the colour and caches the result per size and mode. Clones share the renderer once it
 * exists but start with an empty cache.
 */
#include "ui/svg_icon.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <memory>

namespace {

// Paints the SVG's shape in one colour, rendered only at the sizes actually asked for.
class TintedSvgIconEngine : public QIconEngine
{
public:
    TintedSvgIconEngine(const QString &resource, const QColor &color)
        : m_resource(resource), m_color(color)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Asking for device pixels keeps the icon sharp on dense screens: a 16x16 rect at ratio 2
        // asks for 32x32, and drawPixmap scales it back into rect.
        const QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // Width sits in the high 32 bits, height shifted left one, and the lowest bit marks
        // Disabled. For example, 32x32 disabled gives (32<<32)|64|1.
        const quint64 key = (quint64(size.width()) << 32) | quint64(size.height()) << 1
            | (mode == QIcon::Disabled ? 1 : 0);
        if (const auto it = m_cache.constFind(key); it != m_cache.cend())
            return *it;
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        // The resource is first loaded on the first pixmap request, not when the icon is created.
        if (!m_renderer)
            m_renderer = std::make_shared<QSvgRenderer>(m_resource);
        if (m_renderer->isValid() && !size.isEmpty()) {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            m_renderer->render(&painter);
            // SourceIn keeps the rendered alpha and replaces every colour, so only the shape
            // remains.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QColor color = m_color;
            if (mode == QIcon::Disabled)
                color.setAlphaF(color.alphaF() * 0.38f);
            painter.fillRect(pixmap.rect(), color);
        }
        // An invalid SVG or an empty size still caches its transparent pixmap, so it is not
        // rendered again.
        m_cache.insert(key, pixmap);
        return pixmap;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    QIconEngine *clone() const override
    {
        auto *copy = new TintedSvgIconEngine(m_resource, m_color);
        copy->m_renderer = m_renderer;
        return copy;
    }

    QString key() const override { return QStringLiteral("solmaru-tinted-svg"); }

private:
    QString m_resource;
    QColor m_color;
    std::shared_ptr<QSvgRenderer> m_renderer;
    QHash<quint64, QPixmap> m_cache;
};

} // namespace

QIcon svgIcon(const QString &resource, const QColor &color)
{
    return QIcon(new TintedSvgIconEngine(resource, color));
}
