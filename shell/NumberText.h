// Numbers given as text from outside (a value in a saved state, a host's text for a parameter),
// read by a parser that is defined for every text: the framework's own reader accumulates the
// exponent in an int, which overflows on a long one (undefined behaviour; in practice some
// arbitrary number in range).
#pragma once

#include <optional>
#include <string_view>

namespace stompvault
{
// The finite number the text holds, if it holds nothing but one. ASCII white space around it is
// ignored. A number is an optional '+' or '-', decimal digits with at most one '.' among them (at
// least one digit), and an optional exponent: 'e' or 'E', an optional sign, at least one digit.
// Anything else (hex, "inf", "nan", white space inside, a second number) is no number. A number
// too large for a double is no finite number; one too small for it reads as zero of its sign.
// The result is the nearest double, whatever the locale; nothing is allocated.
std::optional<double> finiteNumberFromText(std::string_view text);

// True if the text is a number in the form the framework writes values into a saved state: an
// optional '-', digits with at most one '.', and an optional exponent 'e' or 'E' with an optional
// '-' and one to three digits; nothing around it. The framework's own reader reads such a text
// without overflowing, so a state holding it stays readable by every version of the plug-ins.
bool isPlainNumberText(std::string_view text);
} // namespace stompvault
