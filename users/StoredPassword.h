#pragma once
// The stored form of remembered passwords (the login record, "Password" of "Login_Info", the
// lock password "License"): hex text of the password protected by the secret protector. The
// older form, pairs of hex digits each one character code, is still read, so the caller can
// write the value back protected.

#include <QString>

// The protected hex text; empty when the protector cannot work (write nothing then, never the
// password in the clear).
QString EncodeStoredPassword(const QString& password);
// The password of a stored value: the protected form first, else the older form. `legacy` is
// set when the older form was read; an empty or unreadable value gives "".
QString DecodeStoredPassword(const QString& stored, bool* legacy = nullptr);
