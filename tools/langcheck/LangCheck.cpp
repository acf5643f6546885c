// Lists every language key that a language file in data/Language lacks: the keys the code
// passes to TranslateText or SkinTranslate or marks with LANG_KEY, and the tooltips of the
// skin descriptions (tools/skingen/dialogs/*.json, key "tip"). Exit status 1 when any key is
// missing.
//
// Usage: langcheck <source root>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The place where a key was first found, kept so that the report can lead to it.
struct Use {
    std::string file;
    int line = 0;
};

// Binary mode keeps the bytes as they are, so offsets and newline counts match the file. An
// unreadable file gives an empty string: a source then adds no keys, and a language file lacks
// them all.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The cast to unsigned char matters because tolower is undefined for negative values, which bytes
// of UTF-8 text have where char is signed.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    // At least one non-blank character exists here, so the search cannot fail.
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool IsIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

void SkipBlanks(const std::string& s, std::size_t& i)
{
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
}

// Reads a string literal at s[i] (after an optional u8/u/L prefix); false when there is none.
bool ReadLiteral(const std::string& s, std::size_t& i, std::string& out)
{
    // "u8" is tested before the single letters, or the 8 would be left standing before the quote.
    // Callers pass an i of at most s.size(), since compare throws beyond that.
    if (s.compare(i, 2, "u8") == 0)
        i += 2;
    else if (i < s.size() && (s[i] == 'u' || s[i] == 'L'))
        ++i;
    if (i >= s.size() || s[i] != '"')
        return false;
    ++i;
    out.clear();
    while (i < s.size() && s[i] != '"') {
        // A line end before the closing quote means this is no ordinary literal, so the read fails
        // instead of running on into later code.
        if (s[i] == '\n')
            return false;
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char e = s[i + 1];
            // Only \n and \t become control characters. Another escape gives the character after
            // the backslash, which is right for \" and \\.
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            i += 2;
            continue;
        }
        out += s[i++];
    }
    if (i >= s.size())
        return false;
    ++i;
    return true;
}

// The literal passed as first argument at s[i] (just after the opening parenthesis), through
// one optional wrapper such as QStringLiteral( or QString::fromUtf8(.
bool ReadArgument(const std::string& s, std::size_t i, std::string& out)
{
    SkipBlanks(s, i);
    // The read works on a copy of the position, because a failed ReadLiteral may already have
    // moved past a prefix letter.
    std::size_t j = i;
    if (ReadLiteral(s, j, out))
        return true;
    static const char* const wrappers[] = {"QStringLiteral", "QString::fromUtf8", "QString::fromLatin1",
                                           "QString", "LANG_KEY"};
    for (const char* wrapper : wrappers) {
        const std::size_t n = std::char_traits<char>::length(wrapper);
        if (s.compare(i, n, wrapper) != 0)
            continue;
        j = i + n;
        SkipBlanks(s, j);
        // The parenthesis test also keeps the names apart: "QString" matches the start of
        // QStringLiteral( but is followed by "L", so the loop goes on to the next wrapper.
        if (j >= s.size() || s[j] != '(')
            continue;
        ++j;
        SkipBlanks(s, j);
        if (ReadLiteral(s, j, out))
            return true;
    }
    return false;
}

// A plain text search, not a parser: a call counts wherever its text stands, and one whose first
// argument is not a literal, such as a variable or a macro parameter, is passed over.
void CollectKeys(const fs::path& file, const std::string& display, std::map<std::string, Use>& keys)
{
    const std::string s = ReadAll(file);
    static const char* const markers[] = {"TranslateText", "SkinTranslate", "LANG_KEY"};
    for (const char* marker : markers) {
        const std::size_t n = std::char_traits<char>::length(marker);
        for (std::size_t pos = s.find(marker); pos != std::string::npos; pos = s.find(marker, pos + n)) {
            // Here the marker is the tail of a longer identifier. A longer name that begins with
            // the marker falls out below, where the next character has to be a parenthesis.
            if (pos > 0 && IsIdentChar(s[pos - 1]))
                continue;
            std::size_t i = pos + n;
            SkipBlanks(s, i);
            if (i >= s.size() || s[i] != '(')
                continue;
            std::string key;
            if (!ReadArgument(s, i + 1, key))
                continue;
            key = Trim(key);
            if (key.empty() || key.find('\n') != std::string::npos)
                continue;
            if (!keys.count(key)) {
                const int line = 1 + int(std::count(s.begin(), s.begin() + long(pos), '\n'));
                keys[key] = Use {display, line};
            }
        }
    }
}

// The tooltips of a skin description: every string value of a "tip" member. The layout files
// carry them as keys that the skin translates when it shows them.
void CollectTips(const fs::path& file, const std::string& display, std::map<std::string, Use>& keys)
{
    const std::string s = ReadAll(file);
    const std::string member = "\"tip\"";
    for (std::size_t pos = s.find(member); pos != std::string::npos; pos = s.find(member, pos + member.size())) {
        std::size_t i = pos + member.size();
        SkipBlanks(s, i);
        // Without a colon the text "tip" is a value and not a member name.
        if (i >= s.size() || s[i] != ':')
            continue;
        ++i;
        SkipBlanks(s, i);
        std::string key;
        if (!ReadLiteral(s, i, key) || Trim(key).empty())
            continue;
        key = Trim(key);
        if (!keys.count(key)) {
            const int line = 1 + int(std::count(s.begin(), s.begin() + long(pos), '\n'));
            keys[key] = Use {display, line};
        }
    }
}

// Keys of section [String], lower-cased (profile keys are case-insensitive). A key given twice
// goes to `duplicates`: only its first value is ever read, so the second is a merge left-over.
std::set<std::string> LanguageKeys(const fs::path& file, std::vector<std::string>& duplicates)
{
    std::string text = ReadAll(file);
    // A UTF-8 byte order mark would hide the bracket of a section header on the first line, and
    // the keys below it would be lost.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::set<std::string> keys;
    std::istringstream in(text);
    std::string line;
    bool inString = false;
    while (std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t.empty() || t[0] == ';')
            continue;
        if (t.front() == '[') {
            const auto close = t.find(']');
            // For "[String]" the bracket closes at index 7, so six characters from index 1 give
            // the name. A header without a closing bracket ends the section as well.
            inString = close != std::string::npos && Lower(Trim(t.substr(1, close - 1))) == "string";
            continue;
        }
        const auto eq = t.find('=');
        // The first "=" splits the line, so a value may contain more of them. insert reports false
        // for a key already present, which marks the duplicate.
        if (inString && eq != std::string::npos && !keys.insert(Lower(Trim(t.substr(0, eq)))).second)
            duplicates.push_back(Trim(t.substr(0, eq)));
    }
    return keys;
}

// Judges the name of a top-level folder. The "build" test is a prefix match, so "build-debug" is
// left out too.
bool Skipped(const std::string& top)
{
    return top.empty() || top[0] == '.' || top.rfind("build", 0) == 0 || top == "tests" || top == "tools"
           || top == "data" || top == "bench" || top == "docs";
}

}  // namespace

// Gathers keys from sources and skin descriptions first, then checks each language file against
// the whole set. Besides missing keys, a duplicate key or the lack of language files gives exit
// status 1, and wrong arguments give 2.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: langcheck <source root>\n");
        return 2;
    }
    const fs::path root = argv[1];
    std::map<std::string, Use> keys;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        // Entries whose type cannot be read (a link loop) are neither folders nor sources.
        std::error_code typeError;
        const fs::path rel = fs::relative(it->path(), root, typeError);
        if (it.depth() == 0 && it->is_directory(typeError) && Skipped(rel.string())) {
            // Keeps the iterator from entering the folder. A plain continue would still walk
            // through its contents.
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file(typeError) && (ext == ".cpp" || ext == ".h"))
            CollectKeys(it->path(), rel.generic_string(), keys);
    }

    const fs::path dialogs = root / "tools" / "skingen" / "dialogs";
    std::vector<fs::path> descriptions;
    for (const auto& entry : fs::directory_iterator(dialogs, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            descriptions.push_back(entry.path());
    // Directory order is unspecified. Sorting keeps the report, and the place named for a tooltip
    // used in several files, the same from run to run.
    std::sort(descriptions.begin(), descriptions.end());
    for (const fs::path& file : descriptions)
        CollectTips(file, fs::relative(file, root).generic_string(), keys);

    const fs::path languageDir = root / "data" / "Language";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(languageDir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".ini")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // Without this test a wrong source root would find nothing missing and end as a success.
    if (files.empty()) {
        std::fprintf(stderr, "langcheck: no language files in %s\n", languageDir.string().c_str());
        return 1;
    }

    int missing = 0;
    int duplicated = 0;
    for (const fs::path& file : files) {
        std::vector<std::string> duplicates;
        const std::set<std::string> present = LanguageKeys(file, duplicates);
        for (const std::string& key : duplicates)
            std::printf("%s: duplicate \"%s\"\n", file.filename().string().c_str(), key.c_str());
        duplicated += int(duplicates.size());
        for (const auto& [key, use] : keys) {
            // The lookup is lower-cased like the set, while the report keeps the spelling used in
            // the code.
            if (present.count(Lower(key)))
                continue;
            std::printf("%s: missing \"%s\" (used at %s:%d)\n", file.filename().string().c_str(), key.c_str(),
                        use.file.c_str(), use.line);
            ++missing;
        }
    }
    if (missing || duplicated) {
        std::printf("langcheck: %d missing key(s), %d duplicate key(s) over %zu language file(s)\n", missing,
                    duplicated, files.size());
        return 1;
    }
    std::printf("langcheck: %zu keys present in %zu language file(s)\n", keys.size(), files.size());
    return 0;
}
