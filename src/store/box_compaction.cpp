/*
 * Decides when a box file is rewritten, and rewrites it. The raw bytes of every live frame are
 * copied in file order into the compaction file through two 64000-byte buffers, then the copy is
 * synced. The box file handles are closed and the copy is renamed over the box file. The file is
 * then reopened and each index entry gets its new packed offset. When the box file cannot be
 * reopened after either outcome, the reason goes into brokenReason, which ensureOpen then reports
 * on every later call.
 */
#include "store/box_private.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kCompactionBuffer = 64000;
constexpr int kCompactionMinObsolete = 60;
constexpr double kCompactionRatio = 0.15;

} // namespace

bool Box::Private::needsCompaction() const
{
    // Needs more than 60 obsolete frames; with 61 obsolete, 400 live keys give 0.1525 and compact,
    // while 407 give about 0.1499 and do not.
    if (obsolete <= kCompactionMinObsolete)
        return false;
    const qint64 live = index.size();
    // With no live keys, the ratio is skipped and any count above 60 compacts.
    return live == 0 || double(obsolete) / double(live) > kCompactionRatio;
}

void Box::Private::compact()
{
    std::vector<IndexEntry *> entries;
    entries.reserve(size_t(index.size()));
    index.forEach([&](const FrameKey &, IndexEntry &e) { entries.push_back(&e); });
    // Sorting by offset keeps the frames in their old relative order and makes the reads move
    // forward through the file.
    std::sort(entries.begin(), entries.end(),
              [](const IndexEntry *a, const IndexEntry *b) { return a->offset < b->offset; });

    StoreFile out;
    out.open(compactionPath, platform::OpenMode::WriteCreateTruncate, u"the compaction file"_s);
    std::vector<char> in(kCompactionBuffer);
    std::vector<char> pending(kCompactionBuffer);
    qint64 inStart = 0;
    qint64 inLength = 0;
    qint64 pendingLength = 0;
    qint64 outPos = 0;
    const auto flush = [&] {
        out.writeAt(outPos, pending.data(), pendingLength);
        outPos += pendingLength;
        pendingLength = 0;
    };
    for (const IndexEntry *e : entries) {
        qint64 pos = e->offset;
        qint64 left = e->length;
        while (left > 0) {
            // Refills the input window only when pos falls outside it, reading from pos onward.
            if (pos < inStart || pos >= inStart + inLength) {
                inStart = pos;
                inLength = reader.readAt(pos, in.data(), kCompactionBuffer);
                if (inLength == 0)
                    throw StoreError(u"Could not compact box: Unexpected EOF."_s);
            }
            // Copies the smallest of three amounts: what is left of the frame, what is left in the
            // input window, and the free space in pending.
            const qint64 n = std::min({left, inStart + inLength - pos, kCompactionBuffer - pendingLength});
            std::memcpy(pending.data() + pendingLength, in.data() + (pos - inStart), size_t(n));
            pendingLength += n;
            pos += n;
            left -= n;
            if (pendingLength == kCompactionBuffer)
                flush();
        }
    }
    // Writes the last, partly filled buffer; with no live keys this writes nothing and the copy
    // stays empty.
    flush();
    // The rename below replaces the box file; its new content has to be on disk first.
    if (const std::error_code error = out.sync())
        throw StoreError(u"Could not flush the compaction file %1: %2"_s.arg(compactionPath, systemErrorText(error)));
    out.close();

    // Both handles are closed before the rename replaces the file they point at.
    reader.close();
    writer.close();
    if (const std::error_code error = replaceFile(compactionPath, boxPath)) {
        const QString reason = systemErrorText(error);
        // Reopens the unreplaced box file so the box keeps working; if even that fails, the box is
        // marked broken.
        try {
            openBoxFile();
        } catch (const StoreError &e) {
            brokenReason = e.message();
        }
        throw StoreError(u"Could not replace %1 with its compacted copy: %2"_s.arg(boxPath, reason));
    }
    try {
        openBoxFile();
    } catch (const StoreError &e) {
        brokenReason = e.message();
        throw;
    }
    // Offsets follow the same sorted order packed end to end, e.g. lengths 40, 25 and 70 give
    // offsets 0, 40 and 65.
    qint64 offset = 0;
    for (IndexEntry *e : entries) {
        e->offset = offset;
        offset += e->length;
    }
    // Only live frames remain, so nothing is obsolete; writePos was already reset by openBoxFile
    // to the new file size.
    obsolete = 0;
    frameCount = qint64(entries.size());
}

