// Cheap checks on the XML text of a saved state before it reaches the framework's XML parser,
// which trusts its input (deep nesting overflows its stack, some invalid UTF-8 makes it read past
// its buffer): size, encoding and element nesting are held to what this plug-in family's own
// state text can ever be.
#pragma once

#include <cstddef>

namespace stompvault
{
// The longest state text accepted; the plug-ins write well under 1 KiB.
constexpr std::size_t maxStateTextBytes = 64 * 1024;

// The deepest element nesting accepted; the plug-ins' state nests three deep.
constexpr int maxStateTextDepth = 8;

// True if the length bytes at text (no terminating zero needed; a zero byte inside fails) could
// be a state text of these plug-ins: at most maxStateTextBytes long; strict UTF-8 (no overlong
// forms, surrogates, code points beyond U+10FFFF or cut sequences); no comment, CDATA section,
// document type or processing instruction except a leading XML declaration; no raw '<' or '>'
// inside an attribute value or '>' outside a tag (the writer escapes both); elements nested at
// most maxStateTextDepth deep. A text that passes may still fail to parse.
bool isPlausibleStateText(const char* text, std::size_t length);
} // namespace stompvault
