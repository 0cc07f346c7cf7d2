#include "put_stream_ops.h"

#include "store/box.h"

using namespace Qt::StringLiterals;

namespace {

enum class Kind { Put, Remove, PutPair };

Kind kindOf(int step)
{
    if (step % 6 == 5)
        return Kind::Remove;
    return step % 10 == 3 ? Kind::PutPair : Kind::Put;
}

QString keyOf(int step)
{
    return u"k%1"_s.arg(step * 7 % 23);
}

QVariant valueOf(int step)
{
    return QVariantList{qint64(step), u"v%1"_s.arg(step)};
}

} // namespace

namespace PutStream {

void apply(Box &box, int step)
{
    switch (kindOf(step)) {
    case Kind::Put:
        box.put(keyOf(step), valueOf(step));
        break;
    case Kind::Remove:
        box.remove(keyOf(step));
        break;
    case Kind::PutPair:
        box.putAll({{keyOf(step), valueOf(step)}, {u"pair"_s, valueOf(step)}});
        break;
    }
}

QMap<QString, QVariant> expectedAfter(int count)
{
    QMap<QString, QVariant> entries;
    for (int step = 0; step < count; ++step) {
        switch (kindOf(step)) {
        case Kind::Put:
            entries.insert(keyOf(step), valueOf(step));
            break;
        case Kind::Remove:
            entries.remove(keyOf(step));
            break;
        case Kind::PutPair:
            entries.insert(keyOf(step), valueOf(step));
            entries.insert(u"pair"_s, valueOf(step));
            break;
        }
    }
    return entries;
}

} // namespace PutStream
