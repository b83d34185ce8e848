// Windows-1252 names and stamps to UTF-8 and back.
#include <gtest/gtest.h>

#include <string>

#include "shell/CodePage.h"

namespace velkaron {
namespace {

TEST(CodePage, ConvertsBothWays) {
    const struct {
        std::string Utf8;
        std::string Cp1252;
    } cases[] = {
        {"Zo\xC3\xAB \xC3\x86r\xC3\xB8", "Zo\xEB \xC6r\xF8"},                    // Zoë Ærø
        {"\xE2\x82\xAC \xC5\xA0 \xC5\xB8 \xE2\x84\xA2", "\x80 \x8A \x9F \x99"},  // € Š Ÿ ™
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},                              // “q”
        {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},
        {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "\x81\x8D\x8F\x90\x9D"},  // the five unassigned bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp1252(c.Utf8), c.Cp1252) << c.Utf8;
        EXPECT_EQ(Cp1252ToUtf8(c.Cp1252), c.Utf8) << c.Utf8;
    }
}

TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(CodePage, WhatItCannotHoldBecomesQuestionMarks) {
    const struct {
        std::string Utf8;
        std::string Cp1252;
    } cases[] = {
        {"\xD0\x96\xD0\xB0\xD0\xBA\xD0\xBB\xD0\xB8\xD0\xBD", "??????"},  // Жаклин
        {"a\xF0\x9F\x98\x80z", "a?z"},                                   // outside the BMP
        {"\xC2\x80", "?"},                                               // U+0080 is not the euro
        {"\xC5\x81", "?"},                                               // Ł
        {"a\xFF"
         "b",
         "a?b"},  // never valid in UTF-8
        {"a\x80"
         "b",
         "a?b"},          // stray continuation
        {"a\xC3", "a?"},  // cut off at the end
        {"\xE2\x82"
         "A",
         "?A"},                        // cut off in the middle
        {"\xC0\xAF", "??"},            // overlong '/'
        {"\xED\xA0\x80", "???"},       // a surrogate
        {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToCp1252(c.Utf8), c.Cp1252) << testing::PrintToString(c.Utf8);
}

}  // namespace
}  // namespace velkaron
