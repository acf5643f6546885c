/*
 * Prints a TinyXML tree by walking it recursively and handing the text, piece by piece, to a Sink
 * that decides where the bytes go. The public print functions differ in the sink they choose: a
 * stream, a string, or a caller's buffer with or without a limit. A refused piece ends the walk
 * through negative return codes. SaveFile prints to memory first, converts the line ends and only
 * then replaces the file.
 */
#include "model/XmlWriter.h"

#include "platform/win/File.h"
#include "platform/win/Text.h"


#include <cstring>

namespace XmlWriter {
namespace {

const char kIndent[] = "    ";

// Receives the pieces of a print; false when a piece does not fit.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool Put(const char* piece, std::size_t length) = 0;
    // A derived class that overrides the other Put hides this overload, so the printing functions
    // call through Sink&.
    bool Put(const std::string& piece) { return Put(piece.data(), piece.size()); }
};

class StreamSink : public Sink {
public:
    explicit StreamSink(FILE* stream) : m_stream(stream) {}
    bool Put(const char* piece, std::size_t length) override
    {
        if (length)
            std::fwrite(piece, 1, length, m_stream);
        return true;
    }

private:
    FILE* m_stream;
};

class StringSink : public Sink {
public:
    explicit StringSink(std::string& out) : m_out(out) {}
    bool Put(const char* piece, std::size_t length) override
    {
        m_out.append(piece, length);
        return true;
    }

private:
    std::string& m_out;
};

// Appends at the end of the buffer's text; the bound counts with the caller's running length.
class BoundedSink : public Sink {
public:
    // The buffer must already hold zero-terminated text, since its end is found with strlen and
    // printing goes on from there.
    BoundedSink(char* buffer, int size, int* length)
        : m_buffer(buffer)
        , m_size(size)
        , m_length(length)
        , m_end(std::strlen(buffer))
    {
    }
    // The length is counted before the test, so a refused piece is included in *m_length although
    // its bytes are not stored. With size 10 and an empty buffer, 9 bytes fit beside the
    // terminating zero, while a tenth makes the length 10 and is refused. What was appended
    // earlier stays, still terminated.
    bool Put(const char* piece, std::size_t length) override
    {
        *m_length += int(length);
        // The second test guards a buffer that already held text when the print began.
        if (*m_length >= m_size || m_end + length >= std::size_t(m_size))
            return false;
        std::memcpy(m_buffer + m_end, piece, length);
        m_end += length;
        m_buffer[m_end] = 0;
        return true;
    }

private:
    char* m_buffer;
    int m_size;
    int* m_length;
    std::size_t m_end;
};

class UnboundedSink : public Sink {
public:
    explicit UnboundedSink(char* buffer) : m_buffer(buffer), m_end(std::strlen(buffer)) {}
    bool Put(const char* piece, std::size_t length) override
    {
        std::memcpy(m_buffer + m_end, piece, length);
        m_end += length;
        m_buffer[m_end] = 0;
        return true;
    }

private:
    char* m_buffer;
    std::size_t m_end;
};

// A node returns kPieceFailed when one of its own pieces was refused and kNestedFailed when an
// attribute or child reported failure. Inside the walk only the sign is tested.
constexpr int kPieceFailed = -1;
constexpr int kNestedFailed = -2;

int PutIndent(Sink& sink, int depth)
{
    for (int i = 0; i < depth; ++i)
        if (!sink.Put(kIndent, 4))
            return kPieceFailed;
    return 0;
}

int PrintNode(const TiXmlNode* node, Sink& sink, int depth);

int PrintAttribute(const TiXmlAttribute* attribute, Sink& sink)
{
    std::string piece = attribute->Name();
    piece += "=\"";
    piece += Escape(attribute->Value());
    piece += '"';
    return sink.Put(piece) ? 0 : kPieceFailed;
}

// Three layouts: no children gives <a />, a single text child stays on the line as <a>text</a>,
// and anything else puts its non-text children on lines of their own, one level deeper.
int PrintElement(const TiXmlElement* element, Sink& sink, int depth)
{
    if (PutIndent(sink, depth) < 0)
        return kPieceFailed;
    if (!sink.Put(std::string("<") + element->Value()))
        return kPieceFailed;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        if (!sink.Put(" ", 1))
            return kPieceFailed;
        if (PrintAttribute(a, sink) < 0)
            return kNestedFailed;
    }
    const TiXmlNode* first = element->FirstChild();
    const std::string endTag = std::string("</") + element->Value() + ">";
    if (!first)
        return sink.Put(" />", 3) ? 0 : kPieceFailed;
    // A line feed or indent around a lone text would become part of its value when read back, so
    // it is printed tight between the tags.
    if (first == element->LastChild() && first->ToText()) {
        if (!sink.Put(">", 1))
            return kPieceFailed;
        if (PrintNode(first, sink, depth + 1) < 0)
            return kNestedFailed;
        return sink.Put(endTag) ? 0 : kPieceFailed;
    }
    if (!sink.Put(">", 1))
        return kPieceFailed;
    for (const TiXmlNode* child = first; child; child = child->NextSibling()) {
        // In mixed content a text child follows directly on what precedes it; only other kinds of
        // node start a new line.
        if (!child->ToText() && !sink.Put("\n", 1))
            return kPieceFailed;
        if (PrintNode(child, sink, depth + 1) < 0)
            return kNestedFailed;
    }
    // The end tag lines up with the start tag: at depth 1 it follows a line feed and four spaces.
    if (!sink.Put("\n", 1) || PutIndent(sink, depth) < 0 || !sink.Put(endTag))
        return kPieceFailed;
    return 0;
}

// Empty values are left out and each printed one is followed by a space, so version 1.0 alone
// gives <?xml version="1.0" ?>.
int PrintDeclaration(const TiXmlDeclaration* declaration, Sink& sink)
{
    std::string piece = "<?xml ";
    const char* names[] = {"version", "encoding", "standalone"};
    const char* values[] = {declaration->Version(), declaration->Encoding(), declaration->Standalone()};
    for (int i = 0; i < 3; ++i) {
        if (values[i] && *values[i]) {
            piece += names[i];
            piece += "=\"";
            piece += values[i];
            piece += "\" ";
        }
    }
    piece += "?>";
    return sink.Put(piece) ? 0 : kPieceFailed;
}

// Only elements raise the depth. A document passes its own depth on, so top-level nodes start at
// the caller's indent, and each of them ends with a line feed.
int PrintNode(const TiXmlNode* node, Sink& sink, int depth)
{
    switch (node->Type()) {
    case TiXmlNode::TINYXML_DOCUMENT:
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
            if (PrintNode(child, sink, depth) < 0)
                return kNestedFailed;
            if (!sink.Put("\n", 1))
                return kPieceFailed;
        }
        return 0;
    case TiXmlNode::TINYXML_ELEMENT:
        return PrintElement(node->ToElement(), sink, depth);
    case TiXmlNode::TINYXML_TEXT:
        // No indent here, as it would change the text. A CDATA node comes through this case too
        // and is written as escaped text, not as a CDATA section.
        return sink.Put(Escape(node->Value())) ? 0 : kPieceFailed;
    case TiXmlNode::TINYXML_DECLARATION:
        return PrintDeclaration(node->ToDeclaration(), sink);
    case TiXmlNode::TINYXML_COMMENT:
        if (PutIndent(sink, depth) < 0)
            return kPieceFailed;
        // Comment text is written raw, because entities are not recognised inside a comment.
        return sink.Put(std::string("<!--") + node->Value() + "-->") ? 0 : kPieceFailed;
    case TiXmlNode::TINYXML_UNKNOWN:
        if (PutIndent(sink, depth) < 0)
            return kPieceFailed;
        return sink.Put(std::string("<") + node->Value() + ">") ? 0 : kPieceFailed;
    default:
        return 0;
    }
}

}  // namespace

// Every ampersand is escaped, even one that already looks like an entity: "&lt;" becomes
// "&amp;lt;" and so reads back as the same four characters. Null gives an empty string.
std::string Escape(const char* value)
{
    std::string out;
    if (!value)
        return out;
    for (const char* p = value; *p; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += *p; break;
        }
    }
    return out;
}

void Print(const TiXmlNode* node, FILE* stream, int depth)
{
    if (!node || !stream)
        return;
    StreamSink sink(stream);
    PrintNode(node, sink, depth);
}

int PrintBounded(const TiXmlNode* node, char* buffer, int size, int depth, int* length)
{
    // These bad arguments give -1 before anything is written or counted.
    if (!node || !buffer || !length || size <= 0)
        return kPieceFailed;
    BoundedSink sink(buffer, size, length);
    return PrintNode(node, sink, depth);
}

void PrintUnbounded(const TiXmlNode* node, char* buffer, int depth)
{
    if (!node || !buffer)
        return;
    UnboundedSink sink(buffer);
    PrintNode(node, sink, depth);
}

bool PrintToBuffer(const TiXmlDocument& document, char* buffer, int size, int* length)
{
    if (!buffer || !length || size <= 0)
        return false;
    // The bounded sink looks for the end of existing text, so the buffer needs a terminator before
    // it is built. On failure the buffer keeps the part that fitted.
    buffer[0] = 0;
    return PrintBounded(&document, buffer, size, 0, length) >= 0;
}

std::string PrintToString(const TiXmlNode* node)
{
    std::string out;
    if (node) {
        StringSink sink(out);
        PrintNode(node, sink, 0);
    }
    return out;
}

bool SaveFile(const TiXmlDocument& document, const char* path)
{
    if (!path || !*path)
        return false;
    // The whole text exists in memory before the file is touched.
    const std::string text = PrintToString(&document);
    std::string crlf;
    // The extra sixteenth is only an estimate for the added CRs; the string grows if there are
    // more line feeds.
    crlf.reserve(text.size() + text.size() / 16);
    // Line feeds inside values get a CR as well; XmlRead::ParseDocumentBytes turns each CR LF back
    // into LF on loading.
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    // Through the layer's replacement: a read-only file is refused, a link keeps pointing at
    // the file it names, and the file's permissions stay.
    return AtomicWriteFile(AnsiToWide(path), QByteArray(crlf.data(), qsizetype(crlf.size())));
}

void SetAttribute(TiXmlElement* element, const char* name, unsigned long value)
{
    if (!element || !name)
        return;
    char text[64];
    // The mask keeps the low 32 bits where unsigned long is 64 bits wide: 4294967301 prints as 5,
    // and a converted -1 as 4294967295.
    std::snprintf(text, sizeof(text), "%lu", value & 0xFFFFFFFFul);
    element->SetAttribute(name, text);
}

}  // namespace XmlWriter
