#include "platform/logic/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
constexpr int kHashBytes = 32;
constexpr int kMaxIterations = 10000000;
}  // namespace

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
    if (RAND_bytes(reinterpret_cast<unsigned char*>(entry.salt.data()), int(entry.salt.size())) != 1)
        return PasswordHash{};
    entry.hash = DerivePasswordHash(password, entry.salt, iterations);
    return entry;
}

bool VerifyPassword(const PasswordHash& entry, const QByteArray& password)
{
    if (entry.hash.size() != kHashBytes)
        return false;
    const QByteArray derived = DerivePasswordHash(password, entry.salt, entry.iterations);
    if (derived.size() != kHashBytes)
        return false;
    return CRYPTO_memcmp(derived.constData(), entry.hash.constData(), kHashBytes) == 0;
}
