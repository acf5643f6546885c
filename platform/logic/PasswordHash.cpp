/*
 * Makes and checks salted password entries. VerifyPassword first asks a single process-wide slot
 * whether this entry and password have just matched; on a miss it runs the slow derivation,
 * compares, and puts a match into the slot for the next check. The slot guards its state,
 * including its lazily made key, with one mutex, while the derivation runs outside that lock.
 */
#include "platform/logic/PasswordHash.h"

#include "platform/win/Clock.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <atomic>
#include <mutex>

namespace {
constexpr int kHashBytes = 32;
// Bounds the time one derivation can take, whatever count an entry carries.
constexpr int kMaxIterations = 10000000;

// The last match: the entry it was made against and the keyed digest of its password.
class CRememberedMatch {
public:
    // Whether `password` is the one that matched `entry` less than the remembered time ago;
    // a hit is used up.
    bool Take(const PasswordHash& entry, const QByteArray& password)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_held)
            return false;
        // A match remembered at tick 1000 still serves at 5999 and is wiped by a request at 6000.
        if (GetClock().TickMs() - m_at >= kPasswordMatchRememberedMs) {
            WipeLocked();
            return false;
        }
        // A different entry leaves the slot as it is. An entry whose salt or hash has changed
        // misses here, so an old match cannot vouch for it.
        if (!SameEntry(entry))
            return false;
        Digest digest {};
        if (!Compute(entry, password, digest))
            return false;
        const bool same = CRYPTO_memcmp(digest.data(), m_digest.data(), digest.size()) == 0;
        OPENSSL_cleanse(digest.data(), digest.size());
        // A wrong password does not use up the match, which stays until it is used, replaced,
        // forgotten or found expired.
        if (same)
            WipeLocked();
        return same;
    }

    void Remember(const PasswordHash& entry, const QByteArray& password)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Wiping first means that a failing Compute leaves an empty slot, not the previous match.
        WipeLocked();
        if (!Compute(entry, password, m_digest))
            return;
        m_salt = entry.salt;
        m_hash = entry.hash;
        m_iterations = entry.iterations;
        m_at = GetClock().TickMs();
        m_held = true;
    }

    void Forget()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        WipeLocked();
    }

private:
    using Digest = std::array<unsigned char, 32>;

    bool SameEntry(const PasswordHash& entry) const
    {
        return entry.iterations == m_iterations && entry.salt == m_salt && entry.hash == m_hash;
    }

    // HMAC-SHA256 over the salt and the password under the process's random key.
    bool Compute(const PasswordHash& entry, const QByteArray& password, Digest& out)
    {
        // The key is made on first use. If the random generator fails, the flag stays false and a
        // later call tries again; meanwhile VerifyPassword simply derives.
        if (!m_keyMade) {
            if (RAND_bytes(m_key.data(), int(m_key.size())) != 1)
                return false;
            m_keyMade = true;
        }
        QByteArray message = entry.salt + password;
        unsigned int length = 0;
        const unsigned char* made =
            HMAC(EVP_sha256(), m_key.data(), int(m_key.size()), reinterpret_cast<const unsigned char*>(message.constData()),
                 std::size_t(message.size()), out.data(), &length);
        // The joined message holds the password in plain form, so it is cleared before its memory
        // is released.
        OPENSSL_cleanse(message.data(), std::size_t(message.size()));
        return made && length == out.size();
    }

    // The caller must hold m_mutex, which is not recursive, so this must not lock it again. The
    // key survives the wipe.
    void WipeLocked()
    {
        OPENSSL_cleanse(m_digest.data(), m_digest.size());
        m_salt.clear();
        m_hash.clear();
        m_iterations = 0;
        m_held = false;
    }

    std::mutex m_mutex;
    std::array<unsigned char, 32> m_key {};
    bool m_keyMade = false;
    Digest m_digest {};
    QByteArray m_salt;
    QByteArray m_hash;
    int m_iterations = 0;
    std::uint64_t m_at = 0;
    bool m_held = false;
};

CRememberedMatch& RememberedMatch()
{
    static CRememberedMatch match;
    return match;
}

std::atomic<std::uint64_t> g_derivations {0};

}  // namespace

// An empty result means failure; a successful one has 32 bytes.
QByteArray DerivePasswordHash(const QByteArray& password, const QByteArray& salt, int iterations)
{
    if (iterations <= 0 || iterations > kMaxIterations || salt.isEmpty())
        return QByteArray();
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data())) != 1)
        return QByteArray();
    return out;
}

PasswordHash MakePasswordHash(const QByteArray& password, int iterations)
{
    PasswordHash entry;
    entry.iterations = iterations;
    entry.salt.resize(16);
    // Without random bytes an empty entry is returned, which VerifyPassword refuses for its hash
    // size.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(entry.salt.data()), int(entry.salt.size())) != 1)
        return PasswordHash{};
    entry.hash = DerivePasswordHash(password, entry.salt, iterations);
    return entry;
}

bool VerifyPassword(const PasswordHash& entry, const QByteArray& password)
{
    if (entry.hash.size() != kHashBytes)
        return false;
    if (RememberedMatch().Take(entry, password))
        return true;
    ++g_derivations;
    const QByteArray derived = DerivePasswordHash(password, entry.salt, entry.iterations);
    // The derivation gives an empty array for a bad iteration count or a missing salt; the
    // comparison below reads 32 bytes from both sides and must not see that.
    if (derived.size() != kHashBytes)
        return false;
    if (CRYPTO_memcmp(derived.constData(), entry.hash.constData(), kHashBytes) != 0)
        return false;
    // Two checks in a row therefore cost one derivation, and a third one derives again because the
    // second emptied the slot.
    RememberedMatch().Remember(entry, password);
    return true;
}

std::uint64_t PasswordVerifyDerivations() { return g_derivations.load(); }

void ForgetPasswordMatch() { RememberedMatch().Forget(); }
