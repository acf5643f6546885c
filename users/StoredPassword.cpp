/*
 * Turns a remembered password into protected hex text and back, trying the protected form before
 * the legacy one and returning an empty string when neither can be read.
 */
#include "users/StoredPassword.h"

#include "platform/system/SecretProtector.h"

QString EncodeStoredPassword(const QString& password)
{
    QString hex;
    return ProtectSecret(password, hex) ? hex : QString();
}

namespace {

// Takes two hex digits per character, so "6162" gives "ab"; an odd length or one bad pair fails
// the whole value and leaves `out` untouched.
bool DecodeLegacy(const QString& stored, QString& out)
{
    if (stored.size() % 2 != 0)
        return false;
    QString text;
    for (int i = 0; i < stored.size(); i += 2) {
        bool ok = false;
        const uint code = stored.mid(i, 2).toUInt(&ok, 16);
        // Control codes never came from a typed password; protected text starts with one.
        if (!ok || code < 0x20)
            return false;
        text += QChar(char16_t(code));
    }
    out = text;
    return true;
}

}  // namespace

QString DecodeStoredPassword(const QString& stored, bool* legacy)
{
    if (legacy)
        *legacy = false;
    const QString value = stored.trimmed();
    if (value.isEmpty())
        return QString();
    QString plain;
    if (UnprotectSecret(value, plain))
        return plain;
    if (DecodeLegacy(value, plain)) {
        if (legacy)
            *legacy = true;
        return plain;
    }
    return QString();
}
