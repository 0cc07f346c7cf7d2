#pragma once

#include <QByteArray>

#include <memory>

struct evp_cipher_ctx_st;

// AES-256-CBC with PKCS#7 padding and a fresh random IV per value, plus the checksum seed that
// ties every frame of an encrypted box to its key.
class BoxCipher
{
public:
    // Throws StoreError unless the key is exactly 32 bytes.
    explicit BoxCipher(const QByteArray &key);
    ~BoxCipher();
    BoxCipher(const BoxCipher &) = delete;
    BoxCipher &operator=(const BoxCipher &) = delete;

    // CRC-32 of the SHA-256 digest of the key: frame checksums continue from it.
    quint32 crcSeed() const { return m_crcSeed; }

    // Appends 16 random IV bytes and the ciphertext of `plain`.
    void encrypt(QByteArray &out, const char *plain, qsizetype size) const;

    // `data` is IV followed by ciphertext; appends the plaintext to `out` and returns its size.
    // Throws StoreError("Not enough bytes available.") when there is no whole block,
    // StoreError("Invalid or corrupted pad block") on bad padding; `out` is then unchanged.
    qsizetype decryptAppend(QByteArray &out, const char *data, qsizetype size) const;

private:
    quint32 m_crcSeed = 0;
    struct CtxDeleter {
        void operator()(evp_cipher_ctx_st *ctx) const;
    };
    std::unique_ptr<evp_cipher_ctx_st, CtxDeleter> m_encrypt;
    std::unique_ptr<evp_cipher_ctx_st, CtxDeleter> m_decrypt;
};

// The encryption key message every caller shows for a key of the wrong shape.
inline constexpr char16_t kBadKeyMessage[] = u"The encryption key has to be a 32 byte (256 bit) array.";
