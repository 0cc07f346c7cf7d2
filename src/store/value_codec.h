#pragma once

#include <QByteArray>
#include <QVariant>

class ByteReader;

// Values nested deeper than this are refused both ways, so a hostile file cannot exhaust the stack.
inline constexpr int kMaxValueDepth = 512;

// Appends the tag and payload of `value`. Throws StoreError naming the type when the value cannot
// be stored; `out` may then hold a partial encoding.
void encodeValue(QByteArray &out, const QVariant &value);

// Reads one tag and its payload. Throws StoreError on a truncated payload, an unknown tag or
// invalid UTF-8. Null reads as an invalid QVariant.
QVariant decodeValue(ByteReader &reader);

// Reads past one value like decodeValue, with the same errors, without building it.
void checkValue(ByteReader &reader);

// Little-endian appends shared with the frame writer.
void appendU8(QByteArray &out, quint8 v);
void appendU32(QByteArray &out, quint32 v);
void appendF64(QByteArray &out, double v);
