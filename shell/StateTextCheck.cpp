// The screening of saved-state texts: a strict UTF-8 check and a small lexer that follows tags,
// quoted attribute values and element depth the way the XML parser will.
#include "StateTextCheck.h"

#include <cstdint>

namespace stompvault
{
namespace
{
// Length of the well-formed UTF-8 sequence at s[0..remaining), or 0 if it is not one.
std::size_t utf8SequenceLength(const unsigned char* s, std::size_t remaining)
{
    // Bytes below 0x80 are ASCII and stand alone.
    const unsigned char lead = s[0];
    if (lead < 0x80)
        return 1;

    std::size_t length = 0;
    std::uint32_t codePoint = 0, minimum = 0;
    // The lead byte's high bits give the sequence length and keep its payload bits. Each length
    // also has the smallest code point it may carry, so that a longer form of a smaller value can
    // be caught.
    if ((lead & 0xe0) == 0xc0)
    {
        length = 2;
        codePoint = lead & 0x1fu;
        minimum = 0x80;
    }
    else if ((lead & 0xf0) == 0xe0)
    {
        length = 3;
        codePoint = lead & 0x0fu;
        minimum = 0x800;
    }
    else if ((lead & 0xf8) == 0xf0)
    {
        length = 4;
        codePoint = lead & 0x07u;
        minimum = 0x10000;
    }
    else
        return 0;

    // A sequence cut off by the end of the text fails instead of reading past it.
    if (length > remaining)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((s[i] & 0xc0) != 0x80)
            return 0;
        // Each continuation byte must be 10xxxxxx and adds six bits: C3 A9 gives (0x03 << 6) |
        // 0x29 = 0xE9.
        codePoint = (codePoint << 6) | (s[i] & 0x3fu);
    }

    const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
    // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused as overlong. ED A0
    // 80 decodes to 0xD800, a surrogate, so it is refused too.
    return codePoint < minimum || surrogate || codePoint > 0x10ffff ? 0 : length;
}
} // namespace

bool isPlausibleStateText(const char* text, std::size_t length)
{
    if (text == nullptr || length > maxStateTextBytes)
        return false;

    const auto* s = reinterpret_cast<const unsigned char*>(text);

    enum class Place
    {
        outside,
        tag,
        quoted
    };
    Place place = Place::outside;
    unsigned char quote = 0;
    int depth = 0;

    // i moves past a whole multi-byte sequence, or past one byte (two for "</" and "/>").
    // Non-ASCII bytes never change the place.
    for (std::size_t i = 0; i < length;)
    {
        const unsigned char c = s[i];
        if (c == 0)
            return false;
        if (c >= 0x80)
        {
            const auto n = utf8SequenceLength(s + i, length - i);
            if (n == 0)
                return false;
            i += n;
            continue;
        }

        // At the last byte, next reads as 0, which matches none of the characters tested below.
        const unsigned char next = i + 1 < length ? s[i + 1] : 0;
        switch (place)
        {
            case Place::outside:
                if (c == '>')
                    return false;
                if (c == '<')
                {
                    // Only the text's first byte may open "<?", and that tag adds no depth.
                    if (next == '!' || (next == '?' && i != 0))
                        return false;
                    if (next == '/')
                    {
                        // Depth never goes below zero, so extra closing tags cannot make room for
                        // deeper nesting later.
                        depth = depth > 0 ? depth - 1 : 0;
                        ++i; // the '/' of a closing tag closes nothing more
                    }
                    else if (next != '?' && ++depth > maxStateTextDepth)
                        return false;
                    place = Place::tag;
                }
                break;

            case Place::tag:
                if (c == '<')
                    return false;
                // Inside a quoted value the other quote character is plain text; only the opening
                // one ends the value.
                if (c == '"' || c == '\'')
                {
                    quote = c;
                    place = Place::quoted;
                }
                else if (c == '/' && next == '>')
                {
                    // A self-closing "/>" takes back the depth that its opening '<' added.
                    depth = depth > 0 ? depth - 1 : 0;
                    place = Place::outside;
                    ++i;
                }
                else if (c == '>')
                    place = Place::outside;
                break;

            case Place::quoted:
                if (c == '<' || c == '>')
                    return false;
                if (c == quote)
                    place = Place::tag;
                break;
        }
        ++i;
    }
    return true;
}
} // namespace stompvault
