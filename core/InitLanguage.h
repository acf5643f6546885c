#pragma once
// The language table: every text shown passes through TranslateText, keyed by its English
// wording, looked up in "Language/<name>.ini", section "String", by the profile reader's rules
// (keys trimmed and compared without regard to case, the first key wins, one pair of quotes
// stripped, the value cut to 299 characters). The section is read once into a hashed table;
// choosing the program directory or the language reads it again, and so does a change of the
// file noticed by a look at it at most once a second of the program clock.

#include "platform/win/LangKey.h"

#include <QString>

#include <memory>
#include <mutex>

class CWnd;

class CInitLanguage {
public:
    CInitLanguage();
    virtual ~CInitLanguage();
    CInitLanguage(const CInitLanguage&) = delete;
    CInitLanguage& operator=(const CInitLanguage&) = delete;

    // Stores the program directory (ending with a separator); 1.
    int Initialize(const QString& programDirectory);
    // 1 Chinese, 2 English, 3 Spanish, 4 "U .S .A"; any other code reads the "Solution" key of
    // the settings file (English when it is empty). 1.
    int SelectLanguage(int code);
    // The code of the current language name (case-insensitive); 1 for any other name.
    int LanguageCode() const;

    QString TranslateText(const QString& key) const;
    // Translates a window's caption and the texts of its direct children, leaving the
    // contents of plain edit and combo boxes alone.
    void TranslateDialog(CWnd* window) const;

    void SetSkinFolder(const QString& folder) { m_skinFolder = folder; }
    const QString& SkinFolder() const { return m_skinFolder; }
    const QString& LanguageName() const { return m_languageName; }
    void SetLanguageName(const QString& name);
    QString LanguageFilePath() const;

private:
    struct Table;
    std::shared_ptr<const Table> CurrentTable() const;
    void ForgetTable();

    mutable std::mutex m_tableMutex;
    mutable std::shared_ptr<const Table> m_table;
    QString m_programDirectory;
    QString m_languageName = QStringLiteral("English");
    QString m_skinFolder;
};

// The one instance, created on first use.
CInitLanguage* GetLanguageInstance();
// Deletes the instance (at exit).
void DeleteLanguageInstance();

// Shorthands over the one instance.
QString TranslateText(const QString& key);
void TranslateDialog(CWnd* window);
