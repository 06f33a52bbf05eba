// The number reader: the text's form is checked first, std::from_chars does the conversion, and a
// number beyond a double's range is told too large or too small from its digits and exponent.
#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace stompvault
{
namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A number text taken apart: [sign] integer digits [. fraction digits] [e [sign] exponent digits].
struct NumberParts
{
    char sign = 0;
    std::string_view integerDigits, fractionDigits;
    bool hasExponent = false;
    char exponentSign = 0;
    std::string_view exponentDigits;
};

std::optional<NumberParts> splitNumber(std::string_view text)
{
    NumberParts parts;
    size_t i = 0;
    auto sign = [&]
    {
        const char c = i < text.size() && (text[i] == '+' || text[i] == '-') ? text[i] : 0;
        i += c != 0 ? 1 : 0;
        return c;
    };
    auto digits = [&]
    {
        const size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return text.substr(start, i - start);
    };

    parts.sign = sign();
    parts.integerDigits = digits();
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        parts.fractionDigits = digits();
    }
    if (parts.integerDigits.empty() && parts.fractionDigits.empty())
        return std::nullopt;

    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        parts.hasExponent = true;
        parts.exponentSign = sign();
        parts.exponentDigits = digits();
        if (parts.exponentDigits.empty())
            return std::nullopt;
    }
    return i == text.size() ? std::optional<NumberParts>(parts) : std::nullopt;
}

// For a number from_chars found out of range: true if it is too large, false if too small. Its
// leading non-zero digit stands at 10^(place + exponent); the exponent is read saturated, far
// beyond any double's, so that no digit count can overflow the sum.
bool isTooLarge(const NumberParts& parts)
{
    constexpr long long exponentLimit = 1'000'000'000'000LL;
    long long exponent = 0;
    for (const char c : parts.exponentDigits)
        exponent = std::min(exponentLimit, exponent * 10 + (c - '0'));
    if (parts.exponentSign == '-')
        exponent = -exponent;

    long long place = static_cast<long long>(parts.integerDigits.size()) - 1;
    for (const auto digits : {parts.integerDigits, parts.fractionDigits})
        for (const char c : digits)
        {
            if (c != '0')
                return place + exponent >= 0;
            --place;
        }
    return false; // all zeros: zero is never too large
}
} // namespace

std::optional<double> finiteNumberFromText(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);

    const auto parts = splitNumber(text);
    if (!parts)
        return std::nullopt;

    // from_chars takes a '-' but no '+'; the form was checked above, so it reads the whole text.
    const char* first = text.data() + (parts->sign == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc() && end == last)
        return value;
    if (error != std::errc::result_out_of_range || isTooLarge(*parts))
        return std::nullopt;
    return parts->sign == '-' ? -0.0 : 0.0;
}

bool isPlainNumberText(std::string_view text)
{
    const auto parts = splitNumber(text);
    return parts && parts->sign != '+'
        && (!parts->hasExponent || (parts->exponentSign != '+' && parts->exponentDigits.size() <= 3));
}
} // namespace stompvault
