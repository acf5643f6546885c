#include "core/InitLanguage.h"

#include "platform/win/Clock.h"
#include "platform/win/Paths.h"
#include "platform/win/Profile.h"
#include "platform/win/Text.h"
#include "platform/win/Wnd.h"

#include <QFile>
#include <QHash>

#include <memory>
#include <sys/stat.h>

namespace {

std::unique_ptr<CInitLanguage> g_language;

constexpr int kTranslationChars = 300;
constexpr int kSolutionChars = 256;

const char* const kLanguageNames[] = {"Chinese", "English", "Spanish", "U .S .A"};

constexpr std::uint64_t kRecheckMs = 1000;  // of the program clock

bool IsProfileSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\v' || u == '\f' || u == 0x1A;
}

QString Trimmed(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && IsProfileSpace(s[b]))
        ++b;
    while (e > b && IsProfileSpace(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QString StripQuotes(const QString& value)
{
    if (value.size() > 1 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Cut to n units without leaving half of a surrogate pair.
QString CutUnits(const QString& text, qsizetype n)
{
    if (text.size() <= n)
        return text;
    if (n > 0 && text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

// What identifies the file's contents as read: its identity, size and time, and the code
// pages it was decoded under.
struct FileMark {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime {};
    unsigned codePages = 0;

    static FileMark Of(const QString& path)
    {
        FileMark m;
        m.codePages = GetAnsiCodePage() << 16 | GetLegacyCodePage();
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            m.exists = true;
            m.dev = st.st_dev;
            m.ino = st.st_ino;
            m.size = st.st_size;
            m.mtime = st.st_mtim;
        }
        return m;
    }
    bool operator==(const FileMark& o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && codePages == o.codePages;
    }
};

}  // namespace

// The "String" section of one language file: folded key -> value (null for a key line without
// '=', which hides later lines of the same key as the profile reader's first match does).
struct CInitLanguage::Table {
    QString path;
    FileMark mark;
    mutable std::uint64_t checked = 0;
    QHash<QString, QString> values;

    static std::shared_ptr<const Table> Read(const QString& path)
    {
        auto table = std::make_shared<Table>();
        table->path = path;
        table->mark = FileMark::Of(path);
        table->checked = GetClock().TickMs();
        for (const QString& entry : GetPrivateProfileSection(QStringLiteral("String"), path)) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            const QString key = (eq < 0 ? entry : entry.left(eq)).toCaseFolded();
            if (table->values.contains(key))
                continue;
            table->values.insert(key, eq < 0 ? QString() : StripQuotes(entry.mid(eq + 1)));
        }
        return table;
    }

    QString Lookup(const QString& key) const
    {
        const auto it = values.constFind(Trimmed(key).toCaseFolded());
        if (it == values.constEnd() || it->isNull())
            return QString();
        return CutUnits(*it, kTranslationChars - 1);
    }
};

CInitLanguage::CInitLanguage() = default;
CInitLanguage::~CInitLanguage() = default;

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
    ForgetTable();
    return 1;
}

void CInitLanguage::SetLanguageName(const QString& name)
{
    m_languageName = name;
    ForgetTable();
}

void CInitLanguage::ForgetTable()
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    m_table.reset();
}

// Every change of the directory or the language forgets the table, so a table held is the
// current file's: only a due look at the file needs its path.
std::shared_ptr<const CInitLanguage::Table> CInitLanguage::CurrentTable() const
{
    const std::uint64_t now = GetClock().TickMs();
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        if (m_table && now >= m_table->checked && now - m_table->checked < kRecheckMs)
            return m_table;
    }
    const QString path = LanguageFilePath();
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        if (m_table && m_table->path == path && FileMark::Of(path) == m_table->mark) {
            m_table->checked = now;
            return m_table;
        }
    }
    auto table = Table::Read(path);
    std::lock_guard<std::mutex> lock(m_tableMutex);
    m_table = table;
    return table;
}

int CInitLanguage::SelectLanguage(int code)
{
    if (code >= 1 && code <= 4) {
        SetLanguageName(QString::fromLatin1(kLanguageNames[code - 1]));
        return 1;
    }
    const QString settings = JoinPath(m_programDirectory, QStringLiteral("OrvaSoft_Config.ini"));
    // A null section name would list the file's sections: look up the empty section instead.
    const QString section = m_skinFolder.isNull() ? QStringLiteral("") : m_skinFolder;
    const QString value = GetPrivateProfileString(section, QStringLiteral("Solution"), QString(),
                                                  settings, kSolutionChars);
    SetLanguageName(value.isEmpty() ? QStringLiteral("English") : value);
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
    const QString value = CurrentTable()->Lookup(lookup);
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
