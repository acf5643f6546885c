#pragma once
// The one printer of every XML text the client writes (documents and Tunnel messages).
// TinyXML builds and parses; these functions print: four spaces per level, attributes in the
// order first set, the five predefined entities in values, bytes otherwise unchanged.

#include <tinyxml.h>

#include <cstdio>
#include <string>

namespace XmlWriter {

// Writes the node's text to the stream (line feeds as "\n").
void Print(const TiXmlNode* node, FILE* stream, int depth);

// Appends the node's text to the zero-terminated text in `buffer` (of `size` bytes). Each
// piece adds its length to *length first; a piece for which *length reaches `size` is not
// appended and gives -1, and every enclosing node then gives -2. 0 on success.
int PrintBounded(const TiXmlNode* node, char* buffer, int size, int depth, int* length);

// Appends without a limit; the caller guarantees the room.
void PrintUnbounded(const TiXmlNode* node, char* buffer, int depth);

// Empties the buffer and prints the whole document into it; true when it fits with its
// terminating zero. *length (set to 0 by the caller) receives the printed length.
bool PrintToBuffer(const TiXmlDocument& document, char* buffer, int size, int* length);

// The document's text as a string (line feeds as "\n").
std::string PrintToString(const TiXmlNode* node);

// Writes the document as a text file the way the Windows client did: every line feed is
// stored as CR LF. The file is replaced atomically; false when it cannot be written.
// The path is 8-bit text in the ANSI code page.
bool SaveFile(const TiXmlDocument& document, const char* path);

// The unsigned overload beside TinyXML's text and int ones: the value printed with "%lu".
void SetAttribute(TiXmlElement* element, const char* name, unsigned long value);

// Text with the five predefined entities.
std::string Escape(const char* value);

}  // namespace XmlWriter
