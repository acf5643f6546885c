#pragma once
// Salted password hashes of the simulated platform's users (PBKDF2-HMAC-SHA256).

#include <QByteArray>
#include <QString>

struct PasswordHash {
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;
};

QByteArray DerivePasswordHash(const QByteArray& password, const QByteArray& salt, int iterations);
// A new entry with a random 16-byte salt.
PasswordHash MakePasswordHash(const QByteArray& password, int iterations);
// Constant-time comparison of the derived hash; false for an entry without salt or hash.
bool VerifyPassword(const PasswordHash& entry, const QByteArray& password);
