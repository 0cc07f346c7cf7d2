#include "store/crc32.h"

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

// For the reflected polynomial 0xEDB88320: kShift[k] moves a 128-bit block k blocks forward
// ({x^(128k+32) mod P, x^(128k-32) mod P}, bit-reflected), then the final 64-to-32 fold and the
// Barrett reduction (P' and mu).
constexpr long long kShift[16][2] = {
    {0, 0},
    {0x1751997d0LL, 0x0ccaa009eLL},
    {0x0f1da05aaLL, 0x15a546366LL},
    {0x03db1ecdcLL, 0x174359406LL},
    {0x154442bd4LL, 0x1c6e41596LL},
    {0x1c7569e54LL, 0x0ae0b5394LL},
    {0x0df068dc2LL, 0x18cb44e58LL},
    {0x1ea89367eLL, 0x1d7cfc6acLL},
    {0x1e88ef372LL, 0x14a7fe880LL},
    {0x1fdc60a7cLL, 0x03f41287aLL},
    {0x0e3543be0LL, 0x14b57d3f0LL},
    {0x1816ab61cLL, 0x10aae2566LL},
    {0x1821d8bc0LL, 0x12e958ac4LL},
    {0x1b35adb0eLL, 0x1e7146aacLL},
    {0x19159bb02LL, 0x125f17dfcLL},
    {0x1db06f64cLL, 0x1c47d2a9cLL},
};
constexpr long long kFold64 = 0x163cd6124LL;
constexpr long long kPoly = 0x1db710641LL;
constexpr long long kMu = 0x1f7011641LL;

#define STORE_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

STORE_CLMUL_TARGET inline __m128i load(const char *q)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
}

// x moved k blocks forward (k >= 1).
STORE_CLMUL_TARGET inline __m128i shift(__m128i x, int k)
{
    const __m128i c = _mm_set_epi64x(kShift[k][1], kShift[k][0]);
    return _mm_xor_si128(_mm_clmulepi64_si128(x, c, 0x00), _mm_clmulepi64_si128(x, c, 0x11));
}

// Blocks [0, n) of p (n < 16) added to `acc` moved n blocks forward. Every block is moved on its
// own, so the carry-less multiplies run side by side instead of one after another.
STORE_CLMUL_TARGET inline __m128i foldIn(__m128i acc, const char *p, int n)
{
    __m128i x = n > 0 ? shift(acc, n) : acc;
    for (int i = 0; i < n; ++i) {
        const __m128i b = load(p + 16 * i);
        x = _mm_xor_si128(x, i + 1 < n ? shift(b, n - 1 - i) : b);
    }
    return x;
}

// `state` is the inverted CRC register; size is a multiple of 16, at least 16.
STORE_CLMUL_TARGET quint32 foldBlocks(quint32 state, const char *p, qint64 size)
{
    const __m128i first = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(state)));
    __m128i x;
    qint64 blocks = size / 16;
    if (blocks < 16) {
        x = foldIn(first, p + 16, int(blocks - 1));
    } else {
        // Four lanes 64 bytes apart, then merged.
        __m128i x1 = first;
        __m128i x2 = load(p + 16);
        __m128i x3 = load(p + 32);
        __m128i x4 = load(p + 48);
        p += 64;
        blocks -= 4;
        for (; blocks >= 4; p += 64, blocks -= 4) {
            x1 = _mm_xor_si128(shift(x1, 4), load(p));
            x2 = _mm_xor_si128(shift(x2, 4), load(p + 16));
            x3 = _mm_xor_si128(shift(x3, 4), load(p + 32));
            x4 = _mm_xor_si128(shift(x4, 4), load(p + 48));
        }
        x = _mm_xor_si128(_mm_xor_si128(shift(x1, 3), shift(x2, 2)), _mm_xor_si128(shift(x3, 1), x4));
        x = foldIn(x, p, int(blocks));
    }

    // 128 -> 64 bits (appending 32 zero bits), then 64 -> 32 bits.
    const __m128i k1 = _mm_set_epi64x(kShift[1][1], kShift[1][0]);
    __m128i t = _mm_clmulepi64_si128(x, k1, 0x10);
    x = _mm_xor_si128(_mm_srli_si128(x, 8), t);
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    t = _mm_clmulepi64_si128(_mm_and_si128(x, mask32), _mm_set_epi64x(0, kFold64), 0x00);
    x = _mm_xor_si128(_mm_srli_si128(x, 4), t);
    // Barrett reduction.
    const __m128i pm = _mm_set_epi64x(kMu, kPoly);
    t = _mm_clmulepi64_si128(_mm_and_si128(x, mask32), pm, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), pm, 0x00);
    x = _mm_xor_si128(x, t);
    return quint32(_mm_extract_epi32(x, 1));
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
    if (size >= 32 && hasClmul()) {
        const qint64 blocks = size & ~qint64(15);
        const quint32 state = foldBlocks(~crc, data, blocks);
        // A call into zlib for the last few bytes would cost more than they do here.
        return ~crcTail(state, reinterpret_cast<const unsigned char *>(data) + blocks, size - blocks);
    }
#endif
    return crcZlib(crc, data, size);
}
