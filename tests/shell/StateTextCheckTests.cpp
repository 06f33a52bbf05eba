// The screening of saved-state texts ahead of the XML parser: what the plug-ins write passes,
// what their format can never be is refused.
#include "StateTextCheck.h"

#include <gtest/gtest.h>

#include <string>

using namespace stompvault;

namespace
{
// The declaration exactly as the plug-ins write it, trailing space included.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

std::string repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// depth opening tags followed by depth closing tags, so the text is well formed and reaches
// exactly depth levels.
std::string nested(int depth, const std::string& tag = "a")
{
    return repeated("<" + tag + ">", depth) + repeated("</" + tag + ">", depth);
}

bool plausible(const std::string& text)
{
    return isPlausibleStateText(text.data(), text.size());
}
} // namespace

TEST(StateTextCheck, TheFormatsOwnTextsPass)
{
    const std::string cases[] = {
        declaration
            + "<ZelvoksState format=\"2\" version=\"1.3.1\"><Parameters><PARAM id=\"inlevel\" value=\"0.5\"/>"
              "</Parameters></ZelvoksState>",
        declaration + "<ZelvoksState format=\"2\"/>",
        declaration + "<A t='&lt;&gt;&amp;&quot; \xc3\xbc \xe2\x82\xac \xf0\x9f\x8e\xb8'>text</A>",
        declaration + nested(maxStateTextDepth),
        // Closed elements do not add up: many siblings, each shallow.
        declaration + "<a>" + repeated(nested(3, "b"), 1000) + "</a>",
        "<ZelvoksState/>",
        "",
    };
    for (const auto& text : cases)
        EXPECT_TRUE(plausible(text)) << text.substr(0, 200);
}

TEST(StateTextCheck, WhatTheFormatCanNeverBeIsRefused)
{
    const std::pair<const char*, std::string> cases[] = {
        {"one level too deep", declaration + nested(maxStateTextDepth + 1)},
        {"very deep", declaration + nested(100000)},
        {"deep behind self-closing lookalikes in values", declaration + repeated("<a x=\"/>\">", 50)},
        {"deep behind closing lookalikes in text", declaration + repeated("<a>/>", 50)},
        {"deep behind empty closing tags", declaration + repeated("<a><a></>", 50)},
        {"too long", declaration + "<a b=\"" + std::string(maxStateTextBytes, 'x') + "\"/>"},
        {"cut sequence at the end", declaration + "<a/>\xf0"},
        {"cut sequence inside", declaration + "<a b=\"\xe2\x82\"/>"},
        {"overlong form", declaration + "<a b=\"\xc0\x80\"/>"},
        {"surrogate", declaration + "<a b=\"\xed\xa0\x80\"/>"},
        {"beyond U+10FFFF", declaration + "<a b=\"\xf4\x90\x80\x80\"/>"},
        {"stray continuation byte", declaration + "<a b=\"\x80\"/>"},
        {"invalid lead byte", declaration + "<a b=\"\xff\"/>"},
        {"comment", declaration + "<a><!-- x --></a>"},
        {"CDATA", declaration + "<a><![CDATA[x]]></a>"},
        {"document type", "<!DOCTYPE a [<!ENTITY x \"y\">]>" + std::string("<a/>")},
        {"processing instruction inside", declaration + "<a><?x y?></a>"},
        {"raw < in a value", declaration + "<a b=\"<\"/>"},
        {"raw > in a value", declaration + "<a b=\">\"/>"},
        {"raw > in text", declaration + "<a>></a>"},
        {"< inside a tag", declaration + "<a <b/>"},
        {"zero byte", declaration + std::string("<a/>\0<b/>", 9)},
    };
    for (const auto& [what, text] : cases)
        EXPECT_FALSE(plausible(text)) << what;
}
