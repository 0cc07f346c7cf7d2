#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

class Box;

// The write stream that store_put_stream runs and tst_box_kill replays: step i puts, deletes or
// puts two keys in one write, over a few keys so the box keeps compacting.
namespace PutStream {

void apply(Box &box, int step);
// What the box holds once steps 0 .. count-1 returned.
QMap<QString, QVariant> expectedAfter(int count);

} // namespace PutStream
