/*
 * Checks the parser of "key = value" lines, which keeps integers and quoted texts apart by type.
 * Well-formed input must parse without a word on stderr, while a bad line is reported there with
 * its source name and line number and leaves the other lines in force.
 */
#include "engine/OptionOverrides.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using lang::String;
using sprite::OptionOverrides;

TEST(OptionOverrides, LinesGiveIntegersAndTexts) {
    // A is given twice and the later 13 wins. Carriage returns, blanks around the equals sign and
    // a leading plus are accepted, and Max and Min sit on the limits of int.
    const std::string text =
        "# comment\n"
        "  ; another\n"
        "\n"
        "A = 12\r\n"
        "B=-7\n"
        "C = +3\n"
        "Bob\\trad_maxLevel = 9\n"
        "T = \"two words\"\n"
        "E = \"\"\n"
        "U = \"caf\xC3\xA9 \xE2\x82\xAC\"\n"
        "A = 13\n"
        "Max = 2147483647\n"
        "Min = -2147483648\n"
        "Eq = \"a = b\"\n";
    testing::internal::CaptureStderr();
    const OptionOverrides overrides = OptionOverrides::fromText(text, "test");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const struct {
        const char* key;
        int value;
    } ints[] = {{"A", 13},        {"B", -7},       {"C", 3}, {"Bob\\trad_maxLevel", 9},
                {"Max", INT_MAX}, {"Min", INT_MIN}};
    for (const auto& c : ints) {
        int value = 0;
        EXPECT_TRUE(overrides.getInt(c.key, value)) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
    const struct {
        const char* key;
        // Texts come in as UTF-8 and are kept one byte per character: the euro sign's three bytes
        // become \x80.
        const char* value;
    } texts[] = {{"T", "two words"}, {"E", ""}, {"U", "caf\xE9 \x80"}, {"Eq", "a = b"}};
    for (const auto& c : texts) {
        // The preset tells a stored empty text from a value that was never written.
        String value("unset");
        EXPECT_TRUE(overrides.getString(c.key, value)) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
    int number = 0;
    String textValue;
    // Asking for the wrong type fails, and keys are case-sensitive.
    EXPECT_FALSE(overrides.getInt("T", number));
    EXPECT_FALSE(overrides.getString("A", textValue));
    EXPECT_FALSE(overrides.getInt("a", number));
}

TEST(OptionOverrides, LinesNotUnderstoodAreReportedAndSkipped) {
    const char* bad[] = {"no equals sign", "= 5",     "K = 5x",   "K = 2147483648", "K = \"open",
                         "K = ",           "K = +-1", "K = 0x10", "K = 1.5"};
    for (const char* line : bad) {
        testing::internal::CaptureStderr();
        const OptionOverrides overrides =
            OptionOverrides::fromText(std::string("ok = 1\n") + line, "file.ini");
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("file.ini:2"), std::string::npos) << line;
        int value = 0;
        EXPECT_TRUE(overrides.getInt("ok", value));
        EXPECT_FALSE(overrides.getInt("K", value)) << line;
    }
    EXPECT_TRUE(OptionOverrides::fromFolder("/nonexistent-folder").empty());
    EXPECT_TRUE(OptionOverrides::fromFolder("").empty());
}
