#include "crc32.h"

#include <zlib.h>

#include <QtEndian>

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define STORE_CRC32_CLMUL 1
#include <immintrin.h>
#endif

namespace {

quint32 crcZlib(quint32 crc, const char *data, qint64 size)
{
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(data), size_t(size)));
}

#ifdef STORE_CRC32_CLMUL

// Folding constants for the reflected polynomial 0xEDB88320 (x^n mod P for the fold distances),
// the final 64-to-32 fold, and the Barrett reduction (P' and mu).
constexpr long long kFold4Lo = 0x154442bd4LL;  // 4 x 128 bits
constexpr long long kFold4Hi = 0x1c6e41596LL;
constexpr long long kFold1Lo = 0x1751997d0LL;  // 128 bits
constexpr long long kFold1Hi = 0x0ccaa009eLL;
constexpr long long kFold64 = 0x163cd6124LL;
constexpr long long kPoly = 0x1db710641LL;
constexpr long long kMu = 0x1f7011641LL;

#define STORE_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

STORE_CLMUL_TARGET inline __m128i load(const char *q)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
}

// x (128 bits) moved forward by the fold distance of k, plus the next 16 bytes.
STORE_CLMUL_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// `state` is the inverted CRC register; size is a multiple of 16, at least 64.
STORE_CLMUL_TARGET quint32 foldBlocks(quint32 state, const char *p, qint64 size)
{
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(state)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    size -= 64;
    const __m128i k4 = _mm_set_epi64x(kFold4Hi, kFold4Lo);
    for (; size >= 64; p += 64, size -= 64) {
        x1 = fold(x1, k4, load(p));
        x2 = fold(x2, k4, load(p + 16));
        x3 = fold(x3, k4, load(p + 32));
        x4 = fold(x4, k4, load(p + 48));
    }
    const __m128i k1 = _mm_set_epi64x(kFold1Hi, kFold1Lo);
    x1 = fold(x1, k1, x2);
    x1 = fold(x1, k1, x3);
    x1 = fold(x1, k1, x4);
    for (; size >= 16; p += 16, size -= 16)
        x1 = fold(x1, k1, load(p));

    // 128 -> 64 bits (appending 32 zero bits), then 64 -> 32 bits.
    __m128i t = _mm_clmulepi64_si128(x1, k1, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), t);
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), _mm_set_epi64x(0, kFold64), 0x00);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), t);
    // Barrett reduction.
    const __m128i pm = _mm_set_epi64x(kMu, kPoly);
    t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), pm, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), pm, 0x00);
    x1 = _mm_xor_si128(x1, t);
    return quint32(_mm_extract_epi32(x1, 1));
}

// Slicing-by-8 tables: table[k][b] is the register change of byte b followed by k zero bytes.
using Tables = std::array<std::array<quint32, 256>, 8>;

Tables makeTables()
{
    Tables t{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (int k = 1; k < 8; ++k) {
        for (quint32 n = 0; n < 256; ++n)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    }
    return t;
}

// The last (fewer than 16) bytes: eight at a time with independent table lookups, then singly.
quint32 crcTail(quint32 state, const unsigned char *p, qint64 size)
{
    static const Tables t = makeTables();
    if (size >= 8) {
        quint32 lo;
        quint32 hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo = qFromLittleEndian(lo) ^ state;
        hi = qFromLittleEndian(hi);
        state = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24]
                ^ t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        size -= 8;
    }
    for (; size > 0; ++p, --size)
        state = t[0][(state ^ *p) & 0xFF] ^ (state >> 8);
    return state;
}

bool hasClmul()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

#endif

} // namespace

quint32 crc32Continue(quint32 crc, const char *data, qint64 size)
{
#ifdef STORE_CRC32_CLMUL
    if (size >= 64 && hasClmul()) {
        const qint64 blocks = size & ~qint64(15);
        const quint32 state = foldBlocks(~crc, data, blocks);
        // A call into zlib for the last few bytes would cost more than they do here.
        return ~crcTail(state, reinterpret_cast<const unsigned char *>(data) + blocks, size - blocks);
    }
#endif
    return crcZlib(crc, data, size);
}
