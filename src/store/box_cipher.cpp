/*
 * Wraps two OpenSSL AES-256-CBC contexts that are keyed once in the constructor: one encrypts with
 * library padding, the other decrypts with padding turned off. encrypt reseeds the encrypting
 * context with a fresh random IV on every call and appends the IV, then the ciphertext.
 * decryptAppend takes the IV from the first block, decrypts the remainder and checks the PKCS#7
 * padding by hand. Both append to a caller's buffer and truncate it back to its earlier size
 * before throwing. The constructor also derives a CRC seed from the key for frame checksums.
 */
#include "store/box_cipher.h"

#include "store/store_error.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {
// AES block size in bytes, which is also the IV length.
constexpr int kBlock = 16;
}

void BoxCipher::CtxDeleter::operator()(evp_cipher_ctx_st *ctx) const
{
    EVP_CIPHER_CTX_free(ctx);
}

BoxCipher::BoxCipher(const QByteArray &key)
    : m_encrypt(EVP_CIPHER_CTX_new())
    , m_decrypt(EVP_CIPHER_CTX_new())
{
    // Checked after both contexts were allocated; the unique_ptr members free them when this
    // throws.
    if (key.size() != 32)
        throw StoreError(QString::fromUtf16(kBadKeyMessage));
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    // Key both contexts once; each value then only sets its vector.
    if (!m_encrypt || !m_decrypt || EVP_EncryptInit_ex(m_encrypt.get(), EVP_aes_256_cbc(), nullptr, k, nullptr) != 1
        || EVP_DecryptInit_ex(m_decrypt.get(), EVP_aes_256_cbc(), nullptr, k, nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(m_decrypt.get(), 0) != 1)
        throw StoreError(u"Could not set up the cipher."_s);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // The seed is the CRC-32 of the key's SHA-256 digest, so checksums that continue from it
    // depend on the key as well as on the frame bytes.
    SHA256(k, size_t(key.size()), digest);
    m_crcSeed = quint32(crc32_z(0, digest, sizeof digest));
}

BoxCipher::~BoxCipher() = default;

void BoxCipher::encrypt(QByteArray &out, const char *plain, qsizetype size) const
{
    unsigned char iv[kBlock];
    if (RAND_bytes(iv, kBlock) != 1)
        throw StoreError(u"Could not get random bytes for the encryption vector."_s);
    const qsizetype start = out.size();
    // PKCS#7 always adds 1 to 16 bytes: size 0 gives 16, 15 gives 16, 16 gives 32, 20 gives 32.
    const qsizetype cipherSize = (size / kBlock + 1) * kBlock;
    out.resize(start + kBlock + cipherSize);
    auto *dst = reinterpret_cast<unsigned char *>(out.data() + start);
    std::memcpy(dst, iv, kBlock);
    int n1 = 0;
    int n2 = 0;
    EVP_CIPHER_CTX *ctx = m_encrypt.get();
    // A null cipher and key keep what the constructor set, and only the IV is replaced for this
    // value.
    if (EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, iv) != 1
        || EVP_EncryptUpdate(ctx, dst + kBlock, &n1, reinterpret_cast<const unsigned char *>(plain), int(size)) != 1
        || EVP_EncryptFinal_ex(ctx, dst + kBlock + n1, &n2) != 1 || n1 + n2 != cipherSize) {
        // Removes the reserved IV and ciphertext space, so `out` ends as it was before the call.
        out.truncate(start);
        throw StoreError(u"Could not encrypt the value."_s);
    }
}

qsizetype BoxCipher::decryptAppend(QByteArray &out, const char *data, qsizetype size) const
{
    const qsizetype cipherSize = size - kBlock;
    // Requires the IV plus at least one whole block: size 16 gives 0 and size 40 gives 24, and
    // both throw.
    if (cipherSize < kBlock || cipherSize % kBlock != 0)
        throw StoreError(u"Not enough bytes available."_s);
    const auto *iv = reinterpret_cast<const unsigned char *>(data);
    const qsizetype start = out.size();
    out.resize(start + cipherSize);
    auto *dst = reinterpret_cast<unsigned char *>(out.data() + start);
    EVP_CIPHER_CTX *ctx = m_decrypt.get();
    int n = 0;
    // Padding is off in this context and checked by hand below, so a bad pad block has one
    // well-defined error.
    const bool ok = EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, iv) == 1
                    && EVP_DecryptUpdate(ctx, dst, &n, iv + kBlock, int(cipherSize)) == 1 && n == cipherSize;
    // The last decrypted byte gives the pad length and is read only when decryption succeeded.
    const int pad = ok ? dst[cipherSize - 1] : 0;
    // For example, a last byte of 3 requires the last three bytes all to be 3; a value of 0 or
    // above 16 fails at once.
    bool padOk = pad >= 1 && pad <= kBlock;
    for (int i = 1; padOk && i <= pad; ++i)
        padOk = dst[cipherSize - i] == pad;
    if (!ok || !padOk) {
        out.truncate(start);
        throw StoreError(ok ? u"Invalid or corrupted pad block"_s : u"Could not decrypt the value."_s);
    }
    // For example, cipherSize 32 and pad 5 keep 27 plaintext bytes.
    out.truncate(start + cipherSize - pad);
    return cipherSize - pad;
}
