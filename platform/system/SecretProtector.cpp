/*
 * Encrypts small secrets and computes integrity tags under one 32-byte key that is read from a
 * file, or created there on first use. Protect, Unprotect and Tag each clear the error text and
 * then pass through EnsureKey, which caches the key in the object, so the file is not read again
 * once it has loaded. VerifyTag recomputes the tag through Tag and compares. The free functions at
 * the end work on one shared protector, built on first request and held in a slot guarded by a
 * mutex.
 */
#include "platform/system/SecretProtector.h"

#include <QDir>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr unsigned char kVersion = 1;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Moves exactly `count` bytes with ::read or ::write, retrying interrupted calls.
template <typename Io, typename Byte>
bool TransferExact(Io io, int fd, Byte* data, int count)
{
    int done = 0;
    // One call may move fewer bytes than asked, so the loop goes on from `done`. A result of 0,
    // the end of the file when reading, counts as failure, so a short file never passes as a full
    // key.
    while (done < count) {
        const ssize_t n = io(fd, data + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

bool ReadExact(int fd, unsigned char* out, int count) { return TransferExact(::read, fd, out, count); }

bool WriteExact(int fd, const unsigned char* data, int count) { return TransferExact(::write, fd, data, count); }

QByteArray HmacSha256(const QByteArray& key, const QByteArray& data)
{
    // The buffer fits the longest digest OpenSSL knows; `length` comes back as 32 for SHA-256. An
    // empty result means failure, since a real tag is never empty.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.constData(), key.size(), reinterpret_cast<const unsigned char*>(data.constData()),
              size_t(data.size()), out, &length))
        return {};
    return QByteArray(reinterpret_cast<const char*>(out), int(length));
}

std::mutex g_protectorMutex;
QString g_testKeyPath;

}  // namespace

// Only the path is settled here; the key file is first touched when an operation calls EnsureKey.
CSecretProtector::CSecretProtector(QString keyPath)
    : m_keyPath(keyPath.isEmpty() ? DefaultKeyPath() : std::move(keyPath))
{
}

QString CSecretProtector::DefaultKeyPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/OrvaZevirEvarada/secret.key");
}

bool CSecretProtector::EnsureKey()
{
    if (m_key.size() == kKeyBytes)
        return true;
    const QByteArray path = QFile::encodeName(m_keyPath);
    // With O_NOFOLLOW a symbolic link at the key path fails with ELOOP, not ENOENT, so it ends in
    // the open error below and no new key is made for it.
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT) {
        // First use: a new random key, written to a private temporary file and linked into
        // place, so a concurrent first use never sees a half-written key.
        const QString folder = QFileInfo(m_keyPath).absolutePath();
        if (!QDir().mkpath(folder)) {
            m_error = QStringLiteral("cannot create the key folder %1").arg(folder);
            return false;
        }
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        unsigned char key[kKeyBytes];
        if (RAND_bytes(key, kKeyBytes) != 1) {
            m_error = QStringLiteral("no random source for a new key");
            return false;
        }
        // The temporary file lies beside the key because a hard link cannot cross file systems.
        // mkstemp overwrites the X's in place, so `temp` then holds the real name for link and
        // unlink.
        QByteArray temp = path + ".XXXXXX";
        const int tfd = ::mkstemp(temp.data());
        if (tfd < 0) {
            m_error = QStringLiteral("cannot create the key file %1").arg(m_keyPath);
            return false;
        }
        ::fchmod(tfd, 0600);
        // The key reaches the disk before it gets its final name; secrets encrypted under a key
        // lost in a power cut could not be opened again.
        const bool written = WriteExact(tfd, key, kKeyBytes) && ::fsync(tfd) == 0;
        ::close(tfd);
        // link fails with EEXIST when the name is taken, where a rename would replace the other
        // key. errno must be read before unlink can change it.
        const bool linked = written && ::link(temp.constData(), path.constData()) == 0;
        // Another process that linked its key first wins; only then is a failed link fine.
        const bool lostRace = written && !linked && errno == EEXIST;
        ::unlink(temp.constData());
        OPENSSL_cleanse(key, sizeof key);
        if (!linked && !lostRace) {
            m_error = QStringLiteral("cannot write the key file %1").arg(m_keyPath);
            return false;
        }
        // The key is read back from the file even after creating it, so the loser of a race takes
        // up the winner's key instead of its own.
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        m_error = QStringLiteral("cannot open the key file %1").arg(m_keyPath);
        return false;
    }
    struct stat st {};
    unsigned char key[kKeyBytes];
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == kKeyBytes &&
                    ReadExact(fd, key, kKeyBytes);
    ::close(fd);
    if (!ok) {
        m_error = QStringLiteral("the key file %1 is not a key; it is left as it is").arg(m_keyPath);
        return false;
    }
    m_key = QByteArray(reinterpret_cast<const char*>(key), kKeyBytes);
    OPENSSL_cleanse(key, sizeof key);
    return true;
}

bool CSecretProtector::Protect(const QByteArray& plain, QString& hexOut)
{
    m_error.clear();
    if (!EnsureKey())
        return false;
    // Layout: version, nonce, cipher text, tag. A 5-byte secret gives 1 + 12 + 5 + 16 = 34 bytes,
    // or 68 hexadecimal digits.
    QByteArray blob(1 + kNonceBytes + plain.size() + kTagBytes, '\0');
    auto* out = reinterpret_cast<unsigned char*>(blob.data());
    out[0] = kVersion;
    unsigned char* nonce = out + 1;
    unsigned char* cipher = nonce + kNonceBytes;
    unsigned char* tag = cipher + plain.size();
    // GCM must never see the same nonce twice under one key, so each call draws a new one; the
    // same secret therefore gives different text each time.
    if (RAND_bytes(nonce, kNonceBytes) != 1) {
        m_error = QStringLiteral("no random source for a nonce");
        return false;
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    const auto* key = reinterpret_cast<const unsigned char*>(m_key.constData());
    // The nonce has GCM's default length of 12 bytes, so no call is needed to set it. A null
    // output pointer marks the input as authenticated but not encrypted.
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &length, out, 1) == 1;  // the version is authenticated
    if (ok && !plain.isEmpty())
        ok = EVP_EncryptUpdate(ctx.get(), cipher, &length, reinterpret_cast<const unsigned char*>(plain.constData()),
                               plain.size()) == 1;
    // The tag exists only after the final step. GCM writes no cipher bytes there, so `tag` can
    // serve as its output pointer.
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), tag, &length) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) == 1;
    if (!ok) {
        m_error = QStringLiteral("encryption failed");
        return false;
    }
    hexOut = QString::fromLatin1(blob.toHex());
    return true;
}

bool CSecretProtector::Unprotect(const QString& hex, QByteArray& plainOut)
{
    m_error.clear();
    const QByteArray text = hex.trimmed().toLatin1();
    const QByteArray blob = QByteArray::fromHex(text);
    // fromHex skips characters that are not hexadecimal, so encoding the result again and
    // comparing is what rejects stray ones. The shortest valid blob, for an empty secret, has 1 +
    // 12 + 16 = 29 bytes.
    if (blob.size() < 1 + kNonceBytes + kTagBytes || blob.toHex() != text.toLower() ||
        static_cast<unsigned char>(blob[0]) != kVersion) {
        m_error = QStringLiteral("not a protected text");
        return false;
    }
    // The key is asked for only after the format check, so malformed text never causes a key file
    // to be created.
    if (!EnsureKey())
        return false;
    const auto* in = reinterpret_cast<const unsigned char*>(blob.constData());
    const unsigned char* nonce = in + 1;
    const unsigned char* cipher = nonce + kNonceBytes;
    const int cipherLength = blob.size() - 1 - kNonceBytes - kTagBytes;
    QByteArray tag(reinterpret_cast<const char*>(cipher + cipherLength), kTagBytes);
    QByteArray plain(cipherLength, '\0');
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    const auto* key = reinterpret_cast<const unsigned char*>(m_key.constData());
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &length, in, 1) == 1;
    if (ok && cipherLength > 0)
        ok = EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, cipher,
                               cipherLength) == 1;
    // The expected tag must be set before the final step, which is where a changed version, nonce,
    // cipher text or tag is detected.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + cipherLength, &length) == 1;
    if (!ok) {
        // Decryption has already written bytes that failed authentication; they are wiped, and
        // `plainOut` keeps its old value.
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        m_error = QStringLiteral("the protected text does not open with this key");
        return false;
    }
    plainOut = plain;
    return true;
}

QByteArray CSecretProtector::Tag(const QByteArray& context, const QByteArray& data)
{
    m_error.clear();
    if (!EnsureKey())
        return {};
    // Tags use a derived key, so the encryption key itself never serves two algorithms on the same
    // data.
    const QByteArray tagKey = HmacSha256(m_key, QByteArrayLiteral("orva integrity tag v1"));
    // The length prefix fixes where the context ends: "ab" with "c" gives "2:abc", while "a" with
    // "bc" gives "1:abc".
    QByteArray message = QByteArray::number(context.size()) + ':' + context + data;
    return HmacSha256(tagKey, message);
}

bool CSecretProtector::VerifyTag(const QByteArray& context, const QByteArray& data, const QByteArray& tag)
{
    const QByteArray expected = Tag(context, data);
    // An empty `expected` means Tag failed and must not match an empty tag. The sizes are compared
    // first because CRYPTO_memcmp reads the same count from both sides, in a time that does not
    // depend on where they differ.
    return !expected.isEmpty() && expected.size() == tag.size() &&
           CRYPTO_memcmp(expected.constData(), tag.constData(), size_t(tag.size())) == 0;
}

// Callers hold g_protectorMutex while they use the returned slot.
static std::unique_ptr<CSecretProtector>& ProtectorSlot()
{
    static std::unique_ptr<CSecretProtector> protector;
    return protector;
}

CSecretProtector& GetSecretProtector()
{
    std::lock_guard<std::mutex> lock(g_protectorMutex);
    std::unique_ptr<CSecretProtector>& slot = ProtectorSlot();
    if (!slot)
        slot = std::make_unique<CSecretProtector>(g_testKeyPath);
    return *slot;
}

void SetSecretKeyPathForTest(const QString& keyPath)
{
    std::lock_guard<std::mutex> lock(g_protectorMutex);
    g_testKeyPath = keyPath;
    // This destroys the previous protector, so a reference obtained earlier from
    // GetSecretProtector must not be used afterwards.
    ProtectorSlot() = std::make_unique<CSecretProtector>(g_testKeyPath);
}

bool ProtectSecret(const QString& plain, QString& hexOut)
{
    return GetSecretProtector().Protect(plain.toUtf8(), hexOut);
}

bool UnprotectSecret(const QString& hex, QString& plainOut)
{
    QByteArray plain;
    if (!GetSecretProtector().Unprotect(hex, plain))
        return false;
    plainOut = QString::fromUtf8(plain);
    return true;
}
