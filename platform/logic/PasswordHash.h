#pragma once
// Salted password hashes of the simulated platform's users (PBKDF2-HMAC-SHA256).
//
// One login checks the same password twice, in the administration library and in the
// platform. VerifyPassword remembers its last match for a few seconds so that the second check
// of the same password against the same entry is not stretched again: what it keeps is an
// HMAC-SHA256 of the salt and the password under a random key made once per process (never the
// password), it serves one further check only, and it is wiped when used, replaced or expired.
// A password that did not match is never remembered.

#include <QByteArray>
#include <QString>

#include <cstdint>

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

// How long (tick-counter milliseconds) a match serves a second check.
constexpr std::uint64_t kPasswordMatchRememberedMs = 5000;
// Derivations made by VerifyPassword so far (a remembered match makes none).
std::uint64_t PasswordVerifyDerivations();
// Forgets the remembered match.
void ForgetPasswordMatch();
