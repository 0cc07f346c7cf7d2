#pragma once

#include <QCoroTask>
#include <QImage>
#include <QSize>
#include <QString>

// Loads a picture for display: from an http(s) address (a public object URL, fetched without
// credentials) or from a local file. Reading and decoding run off the UI thread; the picture is
// decoded at most `bound` large (keeping its proportions, never enlarged), with its EXIF
// orientation applied. Only PNG, JPEG, GIF, BMP and WebP, told from the bytes, of at most 100
// megapixels. A null image when it cannot be fetched or decoded.
QCoro::Task<QImage> loadImage(QString source, QSize bound);

// loadImage for a grid cell: a stored notice picture is looked up in the thumbnail cache first
// and put there once loaded (keyed by its object path, its address and `bound`); anything else
// is loaded as it is.
QCoro::Task<QImage> loadThumbnail(QString source, QSize bound);

// The object path of a public address of a notice picture in the bucket; empty for anything else.
QString storedImagePath(const QString &source);

// Decodes encoded bytes the same way, on the calling thread.
QImage decodeImage(const QByteArray &bytes, QSize bound);

bool isRemoteImageSource(const QString &source);
