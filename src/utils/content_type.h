#pragma once

#include <QString>

// Content types of uploaded attachments. Objects are served from a public address, so nothing
// is ever stored under a type a browser would run or render as a page (html, svg, xml, scripts).

// The type of a file picked as an attachment, from a short list of document and archive types
// by its extension; anything else is application/octet-stream.
QString fileContentType(const QString &fileName);

// The type of the image's decoded format (the bytes decide, not the name); a file that decodes
// as none of the raster formats is application/octet-stream.
QString imageContentType(const QString &filePath);

// Whether the desktop may open a downloaded attachment of this name with its own handler: only
// a PDF, a picture or plain text. Everything else is saved and shown in its folder.
bool isSafeToOpen(const QString &fileName);
