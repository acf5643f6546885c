#pragma once
// Protection of secrets kept on disk (remembered passwords, the lock password) and integrity
// tags of files anyone could edit. AES-256-GCM under a random key in a per-user key file
// (mode 0600) created on first use; the program holds no key of its own. Protected text is
// lower-case hexadecimal of: version byte, 12-byte nonce, cipher text, 16-byte tag.

#include <QByteArray>
#include <QString>

class CSecretProtector {
public:
    // keyPath empty: the default per-user key file.
    explicit CSecretProtector(QString keyPath = QString());

    // "$XDG_CONFIG_HOME/OrvaZevirEvarada/secret.key" (or under "~/.config").
    static QString DefaultKeyPath();

    // False when the key cannot be read or created.
    bool Protect(const QByteArray& plain, QString& hexOut);
    // False for text that is not ours, was changed, or was made with another key.
    bool Unprotect(const QString& hex, QByteArray& plainOut);

    // A keyed tag (HMAC-SHA256 under a key derived from the secret key) over `context` and
    // `data`; the context binds the tag to one use (e.g. a file name). Empty on failure.
    QByteArray Tag(const QByteArray& context, const QByteArray& data);
    bool VerifyTag(const QByteArray& context, const QByteArray& data, const QByteArray& tag);

    // Why the last operation failed ("" after a success).
    QString LastError() const { return m_error; }
    QString KeyPath() const { return m_keyPath; }

private:
    // Loads the key, creating the file when it does not exist. A file of the wrong size is
    // reported and never replaced.
    bool EnsureKey();

    QString m_keyPath;
    QByteArray m_key;
    QString m_error;
};

// The protector of the running program (the default key file unless redirected).
CSecretProtector& GetSecretProtector();
// Points the program's protector at another key file (tests); empty restores the default.
void SetSecretKeyPathForTest(const QString& keyPath);

// Shorthands over GetSecretProtector().
bool ProtectSecret(const QString& plain, QString& hexOut);
bool UnprotectSecret(const QString& hex, QString& plainOut);
