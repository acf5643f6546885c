#pragma once
// Reading helpers shared by the document readers: loading, number conversions with the
// readers' saturation rules, fixed-field copies and the shared result codes and messages.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>

class QByteArray;
class QString;

constexpr int XML_OK = 0;
constexpr int XML_INVALID_PARAM = -101;
constexpr int XML_LOAD_FAILED = -102;
constexpr int XML_SAVE_FAILED = -102;
constexpr int XML_NO_ROOT = -201;
constexpr int XML_NO_ATTRIBUTE = -202;
// A reader met nesting deeper than it accepts.
constexpr int XML_TOO_DEEP = -203;

constexpr const char* XML_MSG_INVALID_PARAM = "Invalid Param";
constexpr const char* XML_MSG_LOAD_FAILED = "Load File Failed";
constexpr const char* XML_MSG_SAVE_FAILED = "Save File Failed";
constexpr const char* XML_MSG_PARSE_FAILED = "Document Parse Data Failed, Maybe Invalid XML Format";
constexpr const char* XML_MSG_NO_ROOT = "Not Found Root Node";
constexpr const char* XML_MSG_NO_ATTRIBUTE = "Not Found Attribute=[%s]";
// A document file larger than this is refused before it is read (its load fails with -102).
constexpr std::int64_t XML_MAX_FILE_BYTES = 32 * 1024 * 1024;
constexpr const char* XML_MSG_TOO_LARGE = "File Too Large, At Most 32 MB";

// Deepest nesting the recursive readers (maps, favourites) accept.
constexpr int XML_MAX_DEPTH = 64;
// Deepest nesting any text is handed to the parser with; the parser recurses per level.
constexpr int XML_MAX_PARSE_DEPTH = 256;

namespace XmlRead {

// How the client's documents are parsed: byte by byte (the library's legacy encoding), whatever
// their declaration says. Texts are written byte for byte under a UTF-8 declaration and hold
// the ANSI code page, or bytes of another one (a file from a GBK installation), so a byte that
// would lead a UTF-8 sequence never takes the bytes after it along: every text reads back as
// written. A UTF-8 byte-order mark at the start is passed over.
TiXmlEncoding DocumentEncoding();

// Reads a document file whole (path in the ANSI code page). XML_OK, or XML_LOAD_FAILED with
// `message` (when given) set to XML_MSG_LOAD_FAILED for a missing, empty or unreadable file
// and to XML_MSG_TOO_LARGE for a file over XML_MAX_FILE_BYTES, which is not read at all.
int ReadDocumentFile(const QString& path, QByteArray& bytes, const char** message = nullptr);
// Reads a file with ReadDocumentFile and parses it with ParseDocumentBytes; false for a
// missing, empty, unreadable, too large or unparsable file (`message` says which).
bool LoadDocument(TiXmlDocument& document, const char* path, const char** message = nullptr);

// Hands a text to the parser the safe way: a text nesting deeper than maxDepth is refused
// (the parser recurses per level), and the parser gets a zero-padded copy, so a multi-byte
// sequence cut off at the end cannot make it read past the text. True when the text was
// parsed, whatever the library then reports: readers that must not look at its error state
// (Tunnel messages) take what it built.
bool ParseText(TiXmlDocument& document, const char* text, std::size_t size, int maxDepth = XML_MAX_PARSE_DEPTH,
               TiXmlEncoding encoding = DocumentEncoding());
// ParseText, and the library reported no error.
bool ParseDocument(TiXmlDocument& document, const char* text);
bool ParseDocument(TiXmlDocument& document, const char* text, std::size_t size, int maxDepth = XML_MAX_PARSE_DEPTH,
                   TiXmlEncoding encoding = DocumentEncoding());
// The bytes of a file as a document: CR LF and lone CR read as LF, the text ends at the first
// zero byte (the library reads zero-terminated text), then ParseDocument.
bool ParseDocumentBytes(TiXmlDocument& document, const QByteArray& bytes, int maxDepth = XML_MAX_PARSE_DEPTH);

// True when no element of the text nests deeper than maxDepth, read as the parser reads it:
// comments, CDATA, declarations and quoted attribute values are skipped, empty-element tags do
// not nest, and a '<' that starts no element is passed up to its first '>', quotes or not.
bool NestingWithin(const char* text, std::size_t size, int maxDepth);

// Signed decimal: leading blanks and a sign, digits up to the first other character, no
// digits 0, saturating at the 32-bit limits.
std::int32_t ToInt32(const char* text);
// Unsigned decimal as the Tunnel readers take it: a minus negates modulo 2^32, values above
// 4294967295 give 4294967295.
std::uint32_t ToUInt32(const char* text);

// Copies at most width - 1 bytes of text and a terminating zero (the rest zero-filled).
void CopyField(char* field, std::size_t width, const char* text);
template <std::size_t N>
void CopyField(char (&field)[N], const char* text) { CopyField(field, N, text); }

// True when the file exists and is not empty.
bool FileHasContent(const char* path);
// Renames a file that failed to load to "<name>.unreadable" (or ".unreadable.N" when taken),
// so a save never replaces what could not be read. True when nothing is left at the path.
bool SetFileAside(const char* path);

// Sets the error text of a document.
void SetError(char* error, std::size_t width, const char* message);
void SetMissingAttribute(char* error, std::size_t width, const char* name);

// The value of the named child element's first child (the text), or "".
const char* ChildText(const TiXmlElement* parent, const char* name);

}  // namespace XmlRead
