// The reader of numbers given as text: defined for every text, exact where the framework's reader
// is, and reading every value text the framework ever wrote as that reader did.
#include "NumberText.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>

using namespace stompvault;

namespace
{
std::string zeros(int count)
{
    return std::string(static_cast<size_t>(count), '0');
}

bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0; // tells -0.0 from 0.0
}
} // namespace

TEST(NumberText, ReadsNumbersAndOnlyNumbers)
{
    const std::optional<double> none;
    const struct
    {
        std::string text;
        std::optional<double> expected;
    } cases[] = {
        {"0.5", 0.5},
        {"  0.25\t\n", 0.25},
        {"+0.5", 0.5},
        {"-0", -0.0},
        {"1.", 1.0},
        {".5", 0.5},
        {"1E5", 1.0e5},
        {"1e+5", 1.0e5},
        {"1.0e-6", 1.0e-6},
        {"0.1000000000000000055511151231257827021181583404541015625", 0.1}, // more digits than a double holds
        {"1e-320", 1e-320},                                                 // subnormal
        // Too small for a double: zero, as the number is.
        {"1e-400", 0.0},
        {"0.5e-4218616489", 0.0},
        {"-1e-400", -0.0},
        {"0." + zeros(400) + "1", 0.0},
        {"0e99999999999", 0.0},
        {"0.5e-" + zeros(30) + "99999999999999999999", 0.0},
        // Too large for a double: no finite number.
        {"1e309", none},
        {"5e2147483648", none},
        {"0.5e4218616489", none},
        {"-0.5e4218616489", none},
        {"1" + zeros(400) + "e-5", none},
        {"0.5e" + zeros(30) + "99999999999999999999", none},
        // Not numbers at all.
        {"", none},
        {" ", none},
        {".", none},
        {"-", none},
        {"+-1", none},
        {"1e", none},
        {"1e-", none},
        {"inf", none},
        {"-inf", none},
        {"infinity", none},
        {"nan", none},
        {"NaN", none},
        {"0x10", none},
        {"0x1p-1", none},
        {"0. 5", none},
        {"1 2", none},
        {"1,5", none},
        {"1.5.2", none},
        {"0.5abc", none},
        {"abc", none},
    };
    for (const auto& c : cases)
    {
        const auto result = finiteNumberFromText(c.text);
        ASSERT_EQ(result.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (result)
        {
            EXPECT_TRUE(sameDouble(*result, *c.expected)) << '"' << c.text << "\" gave " << *result;
        }
    }
}

TEST(NumberText, PlainTextsAreTheFormsTheFrameworkWrites)
{
    const struct
    {
        const char* text;
        bool plain;
    } cases[] = {
        {"0.5", true},
        {"1.0", true},
        {"0", true},
        {"-0.25", true},
        {"1.0e-6", true},
        {"1E-300", true},
        {".5", true},
        {"+0.5", false},
        {"1e+5", false},
        {"1e-1000", false},
        {"0.5e-4218616489", false},
        {" 0.5", false},
        {"0.5 ", false},
        {"nan", false},
        {"", false},
        {"1e", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPlainNumberText(c.text), c.plain) << '"' << c.text << '"';
}

// Every value text the framework writes into a state today (its serialisation of a double) and
// wrote in older versions (20 significant digits) is plain, so that a loaded state keeps it, and
// gives the parameter value (a float) the framework's own reader gives, for values across 0..1 and
// tiny ones near the float's limit. (That reader keeps only 18 digits, leading zeros after the
// point included, so its double can be an ulp away from the exact one.)
TEST(NumberText, FrameworkWrittenValuesReadAsTheFrameworkReadsThem)
{
    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> values{0.0f, 1.0f, 0.5f, 0.15f, 1.0e-5f, 1.0e-6f, 1.0e-38f, 1.0e-45f};
    for (int i = 0; i <= 1024; ++i)
        values.push_back(static_cast<float>(i) / 1024.0f);
    for (int i = 0; i < 20000; ++i)
        values.push_back(unit(random));
    for (int i = 0; i < 2000; ++i)
        values.push_back(unit(random) * std::pow(10.0f, -static_cast<float>(i % 45)));

    for (const float value : values)
    {
        char older[64];
        std::snprintf(older, sizeof older, "%.20g", static_cast<double>(value));
        for (const auto& text : {juce::var(static_cast<double>(value)).toString(), juce::String(older)})
        {
            const auto number = finiteNumberFromText(text.toStdString());
            ASSERT_TRUE(number.has_value()) << text;
            EXPECT_EQ(static_cast<float>(*number), static_cast<float>(text.getDoubleValue())) << text;
            EXPECT_TRUE(isPlainNumberText(text.toStdString())) << text;
        }
    }
}
