/*
 * Encodes QVariant values into the box's tagged binary format and reads them back. Each value is a
 * one-byte tag followed by a little-endian payload: numbers as 64-bit doubles, lengths and counts
 * as 32-bit unsigned integers, text as length-prefixed UTF-8, and lists and maps as a count
 * followed by their items. Nested values recurse under a depth limit. decodeAt is instantiated
 * twice, so checkValue walks the same bytes with the same checks as decodeValue without building
 * any values. Input that cannot be handled throws StoreError.
 */
#include "store/value_codec.h"

#include "store/byte_reader.h"
#include "store/store_error.h"
#include "store/store_value_types.h"
#include "store/utf8.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// These numbers are stored in files and read back by the same values, so changing one makes
// existing data unreadable.
enum Tag : quint8 {
    TagNull = 0,
    TagInt = 1,
    TagDouble = 2,
    TagBool = 3,
    TagString = 4,
    TagBytes = 5,
    TagIntList = 6,
    TagDoubleList = 7,
    TagBoolList = 8,
    TagStringList = 9,
    TagList = 10,
    TagMap = 11,
    TagReferenceList = 12,
    TagLocalDateTime = 16,
    TagBigInt = 17,
    TagDateTime = 18,
};

// The range of instants the format's readers accept (100 million days either side of 1970).
constexpr double kMaxEpochMs = 8.64e15;

void appendText(QByteArray &out, const QString &text)
{
    // The prefix counts UTF-8 bytes, not QChars: "é" is one QChar but writes a length of 2.
    const QByteArray utf8 = text.toUtf8();
    appendU32(out, quint32(utf8.size()));
    out.append(utf8);
}

void checkLength(qsizetype n)
{
    // Counts and sizes go into 32-bit fields, so anything above 4294967295 is refused before any
    // bytes are written.
    if (quint64(n) > std::numeric_limits<quint32>::max())
        throw StoreError(u"Value is too large for a box."_s);
}

// Accepts an optional '-' followed by one or more ASCII digits. "" and "-" are false, while "007"
// and "-0" are true.
bool isBigIntegerText(const QString &s)
{
    qsizetype i = s.startsWith(u'-') ? 1 : 0;
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i) {
        if (s.at(i) < u'0' || s.at(i) > u'9')
            return false;
    }
    return true;
}

qint64 msSinceEpoch(const QDateTime &dt)
{
    if (!dt.isValid())
        throw StoreError(u"Cannot write an invalid date and time."_s);
    const qint64 ms = dt.toMSecsSinceEpoch();
    // Checked on write so that nothing reaches a file that readEpochMs would later reject.
    if (double(std::abs(ms)) > kMaxEpochMs)
        throw StoreError(u"Date and time out of range."_s);
    return ms;
}

template<typename T, typename Fn>
bool encodeListOf(QByteArray &out, const QVariant &v, Tag tag, Fn writeItem)
{
    // Matches only the exact list type, never a convertible one, so callers can try several
    // element types in turn.
    if (v.metaType() != QMetaType::fromType<QList<T>>())
        return false;
    const auto list = v.value<QList<T>>();
    checkLength(list.size());
    appendU8(out, tag);
    appendU32(out, quint32(list.size()));
    for (const T &item : list)
        writeItem(item);
    return true;
}

// depth counts containers: lists and maps pass depth + 1 to their items, and the limit is checked
// before anything is appended.
void encodeAt(QByteArray &out, const QVariant &v, int depth)
{
    if (depth > kMaxValueDepth)
        throw StoreError(u"Value is nested too deeply."_s);
    // An invalid QVariant and one holding nullptr are both written as null.
    if (!v.isValid() || v.metaType() == QMetaType::fromType<std::nullptr_t>()) {
        appendU8(out, TagNull);
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        appendU8(out, TagBool);
        appendU8(out, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        // Every integer is stored as a double, so magnitudes above 2^53 lose precision; for
        // example, 9007199254740993 is written as 9007199254740992.
        appendU8(out, TagInt);
        appendF64(out, double(v.toLongLong()));
        return;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        appendU8(out, TagInt);
        appendF64(out, double(v.toULongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        appendU8(out, TagDouble);
        appendF64(out, v.toDouble());
        return;
    case QMetaType::QString:
        appendU8(out, TagString);
        appendText(out, v.toString());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        checkLength(bytes.size());
        appendU8(out, TagBytes);
        appendU32(out, quint32(bytes.size()));
        out.append(bytes);
        return;
    }
    case QMetaType::QStringList: {
        const QStringList list = v.toStringList();
        checkLength(list.size());
        appendU8(out, TagStringList);
        appendU32(out, quint32(list.size()));
        for (const QString &s : list)
            appendText(out, s);
        return;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        checkLength(list.size());
        appendU8(out, TagList);
        appendU32(out, quint32(list.size()));
        for (const QVariant &item : list)
            encodeAt(out, item, depth + 1);
        return;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // A hash is copied into a QVariantMap so its entries are written in sorted key order, like
        // a map's.
        const QVariantMap map = v.metaType().id() == QMetaType::QVariantMap
                                    ? v.toMap()
                                    : [&] {
                                          QVariantMap m;
                                          const QVariantHash h = v.toHash();
                                          for (auto it = h.cbegin(); it != h.cend(); ++it)
                                              m.insert(it.key(), it.value());
                                          return m;
                                      }();
        checkLength(map.size());
        appendU8(out, TagMap);
        appendU32(out, quint32(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Each key is written as a full string value with its own tag, which is why
            // decodeMapKey reads a tagged value.
            appendU8(out, TagString);
            appendText(out, it.key());
            encodeAt(out, it.value(), depth + 1);
        }
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        const qint64 ms = msSinceEpoch(dt);
        appendU8(out, TagDateTime);
        appendF64(out, double(ms));
        // The flag records only UTC versus everything else. Any other time spec keeps its instant
        // in milliseconds and reads back as local time.
        appendU8(out, dt.timeSpec() == Qt::UTC ? 1 : 0);
        return;
    }
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
        // JSON is converted to the equivalent variant and re-encoded at the same depth, since the
        // conversion adds no nesting level.
        encodeAt(out, v.value<QJsonValue>().toVariant(), depth);
        return;
    case QMetaType::QJsonDocument: {
        const QJsonDocument doc = v.toJsonDocument();
        encodeAt(out, doc.isArray() ? QVariant(doc.array().toVariantList()) : QVariant(doc.object().toVariantMap()), depth);
        return;
    }
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<StoreBigInteger>()) {
        const QString digits = v.value<StoreBigInteger>().digits;
        const QByteArray utf8 = digits.toUtf8();
        // The length is stored in a single byte, hence the 255-byte limit; the text must also pass
        // isBigIntegerText.
        if (!isBigIntegerText(digits) || utf8.size() > 255)
            throw StoreError(u"Cannot write big integer \"%1\": it must be at most 255 decimal digits."_s.arg(digits));
        appendU8(out, TagBigInt);
        appendU8(out, quint8(utf8.size()));
        out.append(utf8);
        return;
    }
    if (v.metaType() == QMetaType::fromType<StoreLocalDateTime>()) {
        appendU8(out, TagLocalDateTime);
        // Only the instant is stored, with no zone flag; the reader turns it back into local time.
        appendF64(out, double(msSinceEpoch(v.value<StoreLocalDateTime>().value)));
        return;
    }
    const auto writeF64 = [&out](auto x) { appendF64(out, double(x)); };
    // Each helper returns false unless the variant holds exactly its list type, so at most one of
    // them writes. QList<qint64> and QList<int> both become TagIntList and read back as
    // QList<qint64>.
    if (encodeListOf<qint64>(out, v, TagIntList, writeF64) || encodeListOf<int>(out, v, TagIntList, writeF64)
        || encodeListOf<double>(out, v, TagDoubleList, writeF64)
        || encodeListOf<bool>(out, v, TagBoolList, [&out](bool b) { appendU8(out, b ? 1 : 0); }))
        return;
    throw StoreError(u"Cannot write a value of type %1 to a box."_s.arg(QString::fromLatin1(v.metaType().name())));
}

// Decoding runs in two modes: Build makes the value; without it the bytes are only checked, with
// exactly the same errors, so opening a box can verify every frame without building its values.
template<bool Build>
QString readText(ByteReader &r, qsizetype size)
{
    const char *p = r.readBytes(size);
    QString s;
    // In check mode only validation runs, and an empty QString is returned.
    const bool ok = Build ? decodeUtf8(p, size, s) : isValidUtf8(p, size);
    if (!ok)
        throw StoreError(u"Invalid UTF-8 text. Frame might be corrupted."_s);
    return s;
}

qint64 truncateToInt(double d)
{
    // Saturate instead of overflowing on values no integer can hold.
    if (std::isnan(d))
        return 0;
    // 9223372036854775808.0 is 2^63, the first double above the qint64 range, so values at or
    // above it saturate. -2^63 itself is representable and reaches the cast.
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (d < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

qint64 readEpochMs(ByteReader &r)
{
    const double ms = r.readF64();
    // Written as !(x <= max) so that NaN, for which every comparison is false, is rejected too.
    if (!(std::abs(ms) <= kMaxEpochMs))
        throw StoreError(u"Date and time out of range. Frame might be corrupted."_s);
    return qint64(ms);
}

QString mapKeyText(const QVariant &key)
{
    switch (key.metaType().id()) {
    case QMetaType::LongLong:
        return QString::number(key.toLongLong());
    case QMetaType::Double:
        // Seventeen significant digits keep distinct doubles distinct as key text; for example,
        // 0.1 becomes "0.10000000000000001".
        return QString::number(key.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return key.toBool() ? u"true"_s : u"false"_s;
    // A null key decodes as an invalid QVariant and becomes the text "null".
    case QMetaType::UnknownType:
        return u"null"_s;
    default:
        if (key.metaType() == QMetaType::fromType<StoreBigInteger>())
            return key.value<StoreBigInteger>().digits;
        return key.toString();
    }
}

template<bool Build>
QVariant decodeAt(ByteReader &r, int depth);

// Map keys are full values; the scalar ones become their text, anything else is refused.
template<bool Build>
QString decodeMapKey(ByteReader &r, int depth)
{
    // peekU8 checks the tag without consuming it, so decodeAt can then read the whole key, tag
    // included.
    switch (r.peekU8()) {
    case TagNull:
    case TagInt:
    case TagDouble:
    case TagBool:
    case TagString:
    case TagBigInt:
        break;
    default:
        throw StoreError(u"Unsupported map key type. Frame might be corrupted."_s);
    }
    const QVariant key = decodeAt<Build>(r, depth);
    return Build ? mapKeyText(key) : QString();
}

template<bool Build, typename T, typename ReadItem>
QVariant decodeFixedList(ByteReader &r, quint64 itemSize, ReadItem readItem)
{
    const quint32 n = r.readU32();
    r.require(n, itemSize);
    if constexpr (!Build) {
        // itemSize is quint64, so n * itemSize is computed in 64 bits and cannot wrap for any
        // 32-bit count.
        r.readBytes(qsizetype(n * itemSize));
        return {};
    } else {
        QList<T> list;
        list.reserve(n);
        for (quint32 i = 0; i < n; ++i)
            list.append(readItem());
        return QVariant::fromValue(list);
    }
}

template<bool Build>
QVariant decodeAt(ByteReader &r, int depth)
{
    if (depth > kMaxValueDepth)
        throw StoreError(u"Value is nested too deeply. Frame might be corrupted."_s);
    const quint8 tag = r.readU8();
    switch (tag) {
    case TagNull:
        return {};
    case TagInt: {
        const double d = r.readF64();
        // truncateToInt drops the fraction toward zero, so 2.9 reads as 2 and -2.9 as -2.
        return Build ? QVariant(truncateToInt(d)) : QVariant();
    }
    case TagDouble: {
        const double d = r.readF64();
        return Build ? QVariant(d) : QVariant();
    }
    case TagBool: {
        const bool b = r.readU8() != 0;
        return Build ? QVariant(b) : QVariant();
    }
    case TagString: {
        // The 32-bit length prefix is read first, then that many bytes are read as text.
        QString text = readText<Build>(r, r.readU32());
        return Build ? QVariant(std::move(text)) : QVariant();
    }
    case TagBytes: {
        const quint32 n = r.readU32();
        const char *p = r.readBytes(n);
        return Build ? QVariant(QByteArray(p, n)) : QVariant();
    }
    case TagIntList:
        return decodeFixedList<Build, qint64>(r, 8, [&] { return truncateToInt(r.readF64()); });
    case TagDoubleList:
        return decodeFixedList<Build, double>(r, 8, [&] { return r.readF64(); });
    case TagBoolList:
        return decodeFixedList<Build, bool>(r, 1, [&] { return r.readU8() != 0; });
    case TagStringList: {
        const quint32 n = r.readU32();
        r.require(n, 4);
        QStringList list;
        if (Build)
            list.reserve(n);
        for (quint32 i = 0; i < n; ++i) {
            QString s = readText<Build>(r, r.readU32());
            if (Build)
                list.append(std::move(s));
        }
        return Build ? QVariant(list) : QVariant();
    }
    case TagList: {
        const quint32 n = r.readU32();
        // The second argument to require is the smallest encoded size of one item: 4 for a
        // string's length prefix, 1 for a value's tag, and 2 for a map entry's key tag plus value
        // tag.
        r.require(n, 1);
        QVariantList list;
        if (Build)
            list.reserve(n);
        for (quint32 i = 0; i < n; ++i) {
            QVariant item = decodeAt<Build>(r, depth + 1);
            if (Build)
                list.append(std::move(item));
        }
        return Build ? QVariant(list) : QVariant();
    }
    case TagMap: {
        const quint32 n = r.readU32();
        r.require(n, 2);
        QVariantMap map;
        for (quint32 i = 0; i < n; ++i) {
            const QString key = decodeMapKey<Build>(r, depth + 1);
            QVariant value = decodeAt<Build>(r, depth + 1);
            // Keys that become the same text, such as the string "1" and the integer 1, share one
            // entry; the later pair replaces the earlier one.
            if (Build)
                map.insert(key, std::move(value));
        }
        return Build ? QVariant(map) : QVariant();
    }
    case TagReferenceList:
        // The tag is recognised but refused in both modes, so a box that uses it fails even the
        // check.
        throw StoreError(u"Lists of references to another box are not supported."_s);
    case TagLocalDateTime: {
        const qint64 ms = readEpochMs(r);
        return Build ? QVariant::fromValue(StoreLocalDateTime{QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime)})
                     : QVariant();
    }
    case TagBigInt: {
        // The one-byte length matches the writer's 255-byte limit.
        const quint8 n = r.readU8();
        const QString digits = readText<true>(r, n);
        if (!isBigIntegerText(digits))
            throw StoreError(u"Invalid big integer. Frame might be corrupted."_s);
        return QVariant::fromValue(StoreBigInteger{digits});
    }
    case TagDateTime: {
        const qint64 ms = readEpochMs(r);
        const bool utc = r.readU8() != 0;
        // Any nonzero flag byte means UTC.
        return Build ? QVariant(QDateTime::fromMSecsSinceEpoch(ms, utc ? Qt::UTC : Qt::LocalTime)) : QVariant();
    }
    default:
        throw StoreError(u"Unknown value tag %1. Frame might be corrupted."_s.arg(tag));
    }
}

} // namespace

void appendU8(QByteArray &out, quint8 v)
{
    out.append(char(v));
}

void appendU32(QByteArray &out, quint32 v)
{
    char b[4];
    // qToLittleEndian fixes the byte order independently of the host.
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void appendF64(QByteArray &out, double v)
{
    quint64 bits;
    // memcpy copies the double's IEEE 754 bits into an integer without breaking aliasing rules;
    // the eight bytes are then written little-endian.
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    out.append(b, 8);
}

void encodeValue(QByteArray &out, const QVariant &value)
{
    encodeAt(out, value, 0);
}

QVariant decodeValue(ByteReader &reader)
{
    return decodeAt<true>(reader, 0);
}

void checkValue(ByteReader &reader)
{
    // The decoded result is discarded; only the checks and any StoreError remain.
    decodeAt<false>(reader, 0);
}
