/*
 * Registers the intro image resource once per process. Draws the logo at a given height and pixel
 * ratio, tinted to a single colour.
 */
#include "pages/intro/intro_assets.h"

#include <QPainter>
#include <QSvgRenderer>

static void registerIntroAssets()
{
    Q_INIT_RESOURCE(intro_assets);
}

void ensureIntroAssets()
{
    // A function-local static initialiser runs only once, so later calls do nothing.
    static const bool done = [] {
        registerIntroAssets();
        return true;
    }();
    Q_UNUSED(done);
}

QPixmap introTintedLogo(int height, const QColor &color, qreal devicePixelRatio)
{
    ensureIntroAssets();
    QSvgRenderer renderer(QStringLiteral(":/assets/logo/logo_white.svg"));
    if (!renderer.isValid() || height <= 0)
        return {};
    // An empty default size becomes 1×1, which avoids dividing by zero below.
    const QSizeF natural = renderer.defaultSize().isEmpty() ? QSizeF(1, 1) : QSizeF(renderer.defaultSize());
    // The width keeps the drawing's aspect ratio; for example, a 200×50 default size at height 40
    // gives 160×40.
    const QSize logical(qRound(height * natural.width() / natural.height()), height);
    // The pixmap is scaled by the ratio so the logo stays sharp; for example, 160×40 at a ratio of
    // 2.0 is 320×80 pixels.
    QPixmap pixmap(logical * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(logical)));
    // The drawing's own colour does not matter: only its shape is kept.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(logical)), color);
    return pixmap;
}
