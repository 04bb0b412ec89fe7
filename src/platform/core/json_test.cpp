/*
 * Pins down what the JSON and colour helpers accept, refuse and write. The colour and bad-input
 * tests run tables of inputs, and each failure message names the input or the parser's error.
 * Limits are tested from both sides, so moving one by a single step fails a test.
 */
#include "platform/core/json.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(HtmlColor, ParsesTheFourForms) {
    struct Case {
        const char* text;
        std::optional<Color32> expected;
    };
    // A short form doubles each digit (times 17): "8" becomes 136, so "#F80" has green 136 where
    // "#FF8000" has 128. Four digits are RGBA, so "#FF80" is a yellow with alpha 0, not a
    // six-digit code cut short.
    const Case cases[] = {
        {"#FF8000", Color32{255, 128, 0, 255}},
        {"#ff800080", Color32{255, 128, 0, 128}},
        {"#F80", Color32{255, 136, 0, 255}},
        {"#F808", Color32{255, 136, 0, 136}},
        {"FF8000", std::nullopt},  // the "#" is required; callers prepend it
        {"#GG0000", std::nullopt},
        {"#FF80", Color32{255, 255, 136, 0}},
        {"#FF800", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#FF8000 ", std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = ParseHtmlColor(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << "input \"" << c.text << "\"";
        if (got) {
            Color32 g = Color32::From(*got);
            EXPECT_EQ(g, *c.expected) << "input \"" << c.text << "\" gave " << int(g.r) << "," << int(g.g) << "," << int(g.b)
                                      << "," << int(g.a);
        }
    }
}

TEST(HtmlColor, FormatsEightUpperCaseDigits) {
    EXPECT_EQ(FormatHtmlColorRGBA(Color32{255, 128, 0, 255}.ToColor()), "FF8000FF");
    EXPECT_EQ(FormatHtmlColorRGBA(Color{0, 0, 0, 0}), "00000000");
    EXPECT_EQ(FormatHtmlColorRGB(Color32{0x1a, 0x2b, 0x3c, 255}.ToColor()), "1A2B3C");
    // Round trip through the parser.
    EXPECT_EQ(FormatHtmlColorRGBA(*ParseHtmlColor("#12ab34cd")), "12AB34CD");
}

TEST(Json, LenientOrderKeepingReader) {
    auto r = ParseJson(R"({ // a comment
        "zeta": 1, /* another */ "alpha": "FF0000", "mid": [1, 2]
    })");
    ASSERT_TRUE(r) << r.error;
    std::vector<std::string> keys;
    for (auto& [k, v] : r.value->items()) keys.push_back(k);
    // Written order, not alphabetical: a map-backed Json type would put "alpha" first and fail
    // here.
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(JsonValueText((*r.value)["alpha"]), "\"FF0000\"") << "a string keeps its quotes";
    EXPECT_EQ(WriteJson(*r.value), R"({"zeta":1,"alpha":"FF0000","mid":[1,2]})");
}

TEST(Json, RefusesBadInputWithAMessage) {
    struct Case {
        std::string text;
        std::string errorContains;
    };
    // One level over the cap and exactly at it. The outermost bracket opens at depth 0, so the
    // 65th opens at depth 64 and is refused.
    std::string deep = std::string(65, '[') + std::string(65, ']');
    std::string okDeep = std::string(64, '[') + std::string(64, ']');
    // The first text is given its length, 15 (7 characters, the NUL, 7 more), because a plain
    // literal would end at the NUL and parse as valid JSON.
    const Case cases[] = {
        {std::string("{\"a\":1}\0garbage", 15), "NUL"},
        {deep, "deeper than 64"},
        // A comment ended by a lone carriage return, then deep nesting: counted as the parser reads it.
        {"//\r" + std::string(30000, '['), "deeper than 64"},
        {"[/*]]]*/" + std::string(65, '[') + std::string(66, ']'), "deeper than 64"},
        {"{\"a\":", "parse"},
        {"", "parse"},
        {"{\"s\": \"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"}", ""},
    };
    for (const Case& c : cases) {
        auto r = ParseJson(c.text);
        // An empty `errorContains` marks an input that must parse.
        if (c.errorContains.empty()) {
            EXPECT_TRUE(r) << "brackets inside strings do not count: " << r.error;
        } else {
            EXPECT_FALSE(r) << "input of " << c.text.size() << " bytes";
            EXPECT_NE(r.error.find(c.errorContains), std::string::npos) << r.error;
        }
    }
    EXPECT_TRUE(ParseJson(okDeep)) << "64 levels are fine";
}

TEST(Json, TypedMemberReads) {
    auto r = ParseJson(R"({"width": 16, "name": "heart", "bad": "16"})");
    ASSERT_TRUE(r);
    EXPECT_EQ(JsonNumber(*r.value, "width"), 16.0);
    // The text "16" is not converted: a member of the wrong kind reads the same as a missing one.
    EXPECT_EQ(JsonNumber(*r.value, "bad"), std::nullopt);
    EXPECT_EQ(JsonString(*r.value, "name"), "heart");
    EXPECT_EQ(JsonString(*r.value, "missing"), std::nullopt);
}

}  // namespace
}  // namespace platform
