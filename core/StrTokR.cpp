/*
 * Skips leading delimiters, then cuts one token in place and saves where the next search starts.
 */
#include "core/StrTokR.h"

#include <cstring>

namespace {

bool IsDelimiter(char c, const char* delimiters)
{
    return c != '\0' && delimiters && std::strchr(delimiters, c) != nullptr;
}

}  // namespace

char* StrTokR(char* text, const char* delimiters, char** position)
{
    if (!position)
        return nullptr;
    char* p = text ? text : *position;
    if (!p)
        return nullptr;
    while (IsDelimiter(*p, delimiters))
        ++p;
    if (*p == '\0') {
        *position = nullptr;
        return nullptr;
    }
    char* token = p;
    while (*p != '\0' && !IsDelimiter(*p, delimiters))
        ++p;
    // A null position ends the sequence: "a,,b" split at "," gives "a", "b", then null.
    if (*p == '\0') {
        *position = nullptr;
    } else {
        *p = '\0';
        *position = p + 1;
    }
    return token;
}
