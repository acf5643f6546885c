#pragma once
// Re-entrant tokenizer over a caller's 0-terminated char buffer, changed in place.

// Returns the next token of `text` (or, when text is null, of the saved *position), ending it
// with a 0 written over the delimiter; null when no token is left. Runs of delimiters are
// skipped. Each position pointer is independent, so tokenizations can be interleaved.
char* StrTokR(char* text, const char* delimiters, char** position);
