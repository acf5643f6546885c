#pragma once
// Marks an English text kept in a table as a language key, so the language-key check finds it.
// It expands to the text itself; the table's user translates it when it shows it.

#ifndef LANG_KEY
#define LANG_KEY(text) text
#endif
