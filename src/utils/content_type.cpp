/*
 * Maps attachment names and image files to content types, and decides which downloads may be
 * opened. fileContentType and isSafeToOpen both key on the lower-cased extension of the name's
 * last segment, looked up in a fixed table or set. imageContentType ignores the name and asks
 * QImageReader which format the bytes decode as. Anything unknown falls back to
 * application/octet-stream.
 */
#include "utils/content_type.h"

#include "utils/storage_path.h"

#include <QHash>
#include <QImageReader>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QHash<QString, QString> &documentTypes()
{
    static const QHash<QString, QString> types{
        {u"pdf"_s, u"application/pdf"_s},
        {u"doc"_s, u"application/msword"_s},
        {u"docx"_s, u"application/vnd.openxmlformats-officedocument.wordprocessingml.document"_s},
        {u"xls"_s, u"application/vnd.ms-excel"_s},
        {u"xlsx"_s, u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s},
        {u"ppt"_s, u"application/vnd.ms-powerpoint"_s},
        {u"pptx"_s, u"application/vnd.openxmlformats-officedocument.presentationml.presentation"_s},
        {u"odt"_s, u"application/vnd.oasis.opendocument.text"_s},
        {u"ods"_s, u"application/vnd.oasis.opendocument.spreadsheet"_s},
        {u"odp"_s, u"application/vnd.oasis.opendocument.presentation"_s},
        {u"hwp"_s, u"application/x-hwp"_s},
        {u"hwpx"_s, u"application/hwp+zip"_s},
        {u"txt"_s, u"text/plain; charset=utf-8"_s},
        {u"csv"_s, u"text/csv; charset=utf-8"_s},
        {u"zip"_s, u"application/zip"_s},
        {u"7z"_s, u"application/x-7z-compressed"_s},
        {u"png"_s, u"image/png"_s},
        {u"jpg"_s, u"image/jpeg"_s},
        {u"jpeg"_s, u"image/jpeg"_s},
        {u"gif"_s, u"image/gif"_s},
        {u"bmp"_s, u"image/bmp"_s},
        {u"webp"_s, u"image/webp"_s},
    };
    return types;
}

QString extensionKey(const QString &fileName)
{
    // mid(1) drops the dot that leads the extension, so "보고서.PDF" gives "pdf". A name without an
    // extension gives the empty key, which neither table holds.
    return storageExtension(localBaseName(fileName)).mid(1).toLower();
}

} // namespace

QString fileContentType(const QString &fileName)
{
    return documentTypes().value(extensionKey(fileName), u"application/octet-stream"_s);
}

QString imageContentType(const QString &filePath)
{
    QImageReader reader(filePath);
    // The bytes decide, so a PNG saved as photo.jpg still answers image/png.
    reader.setDecideFormatFromContent(true);
    // format() is empty when no reader recognises the bytes, which falls through to octet-stream.
    const QByteArray format = reader.format().toLower();
    if (format == "png")
        return u"image/png"_s;
    if (format == "jpeg" || format == "jpg")
        return u"image/jpeg"_s;
    if (format == "gif")
        return u"image/gif"_s;
    if (format == "bmp")
        return u"image/bmp"_s;
    if (format == "webp")
        return u"image/webp"_s;
    return u"application/octet-stream"_s;
}

bool isSafeToOpen(const QString &fileName)
{
    // Office documents, archives and HWP can carry macros or unpack anything: they are only saved.
    static const QSet<QString> harmless{u"pdf"_s, u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"bmp"_s,
                                        u"webp"_s, u"txt"_s};
    // Only the last extension counts: "a.pdf.exe" keys on "exe" and is not opened.
    return harmless.contains(extensionKey(fileName));
}
