#include "core/InitLanguage.h"

#include "platform/win/Paths.h"
#include "platform/win/Wnd.h"
#include "platform/win/Profile.h"

#include <memory>

namespace {

std::unique_ptr<CInitLanguage> g_language;

constexpr int kTranslationChars = 300;
constexpr int kSolutionChars = 256;

const char* const kLanguageNames[] = {"Chinese", "English", "Spanish", "U .S .A"};

}  // namespace

CInitLanguage* GetLanguageInstance()
{
    if (!g_language)
        g_language = std::make_unique<CInitLanguage>();
    return g_language.get();
}

void DeleteLanguageInstance()
{
    g_language.reset();
}

int CInitLanguage::Initialize(const QString& programDirectory)
{
    m_programDirectory = programDirectory;
    return 1;
}

int CInitLanguage::SelectLanguage(int code)
{
    if (code >= 1 && code <= 4) {
        m_languageName = QString::fromLatin1(kLanguageNames[code - 1]);
        return 1;
    }
    const QString settings = JoinPath(m_programDirectory, QStringLiteral("OrvaSoft_Config.ini"));
    // A null section name would list the file's sections: look up the empty section instead.
    const QString section = m_skinFolder.isNull() ? QStringLiteral("") : m_skinFolder;
    const QString value = GetPrivateProfileString(section, QStringLiteral("Solution"), QString(),
                                                  settings, kSolutionChars);
    m_languageName = value.isEmpty() ? QStringLiteral("English") : value;
    return 1;
}

int CInitLanguage::LanguageCode() const
{
    for (int i = 0; i < 4; ++i) {
        if (m_languageName.compare(QString::fromLatin1(kLanguageNames[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 1;
}

QString CInitLanguage::LanguageFilePath() const
{
    // The name comes from the settings file: keep it one file name inside the folder.
    return JoinPath(JoinPath(m_programDirectory, QStringLiteral("Language")),
                    SanitizeFileNamePart(m_languageName) + QStringLiteral(".ini"));
}

QString CInitLanguage::TranslateText(const QString& key) const
{
    // An empty text is looked up as the empty key, never as the list of keys.
    const QString lookup = key.isNull() ? QStringLiteral("") : key;
    const QString value = GetPrivateProfileString(QStringLiteral("String"), lookup, QString(),
                                                  LanguageFilePath(), kTranslationChars);
    return value.isEmpty() ? lookup : value;
}

void CInitLanguage::TranslateDialog(CWnd* window) const
{
    if (!window)
        return;
    const QString caption = window->GetWindowText();
    if (!caption.isEmpty())
        window->SetWindowText(TranslateText(caption));
    for (CWnd* child : window->GetChildWindows()) {
        // Plain edit and combo boxes hold the user's text; classes derived from them do not.
        const QString className = child->GetRuntimeClassName();
        if (className == QLatin1String("CEdit") || className == QLatin1String("CComboBox"))
            continue;
        child->SetWindowText(TranslateText(child->GetWindowText()));
    }
}

QString TranslateText(const QString& key)
{
    return GetLanguageInstance()->TranslateText(key);
}

void TranslateDialog(CWnd* window)
{
    GetLanguageInstance()->TranslateDialog(window);
}
