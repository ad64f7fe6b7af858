/*
 * Checks how a configuration object reads XML attributes as numbers or text and writes them back.
 * TestConfigure overrides the start-up hooks so that Apply can run without files, and it records
 * each hook call. The conversion tests build one loose element, fill it directly or through
 * SetValue, and read it back with GetValue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/Configure.h"
#include "common/XML.h"

namespace {

// A configuration class as the applications write them, recording the start-up calls.
class TestConfigure : public CConfigure {
public:
    using CConfigure::GetValue;
    using CConfigure::SetValue;
    // Holds the calls in the order they came, so one comparison checks both which hooks ran and
    // their sequence.
    std::vector<CString> calls;

protected:
    void OnApply() override { calls.push_back("OnApply"); }
    void LoadFile(const char* fileName) override { calls.push_back(CString("LoadFile:") + fileName); }
    BOOL SaveFile(const char*) override { return FALSE; }
};

// Overrides the text form only: the typed forms go through it.
class UpperCaseConfigure : public TestConfigure {
public:
    using TestConfigure::GetValue;

protected:
    CString GetValue(CXMLElement* element, const char* name, const char* deflt, BOOL decode) override
    {
        CString value = TestConfigure::GetValue(element, name, deflt, decode);
        // Only the exact text "seven" is swapped; other results, defaults included, pass through.
        return value == "seven" ? CString("7") : value;
    }
};

TEST(Configure, ApplyPreparesThenLoadsAppConfig)
{
    TestConfigure config;
    config.Apply();
    EXPECT_EQ(config.calls, (std::vector<CString>{"OnApply", "LoadFile:App.config"}));
}

TEST(Configure, ReadsNumbersWithTheCConversions)
{
    TestConfigure config;
    CXMLElement element(nullptr, "settings");
    struct Row {
        const char* text;
        int want;
    } rows[] = {{"0x1F", 31}, {"010", 8}, {"-12", -12}, {" 42", 42}, {"abc", -1}, {"", -1}};
    for (const Row& row : rows) {
        element.AddAttribute("n", row.text);
        // The attribute is stored as "n" and asked for as "N", so the lookup must ignore case.
        // Each row must also replace the text of the row before. "010" is read as octal, giving 8,
        // and "abc" has no number, giving -1.
        EXPECT_EQ(config.GetValue(&element, "N", -1), row.want) << row.text;
    }
    EXPECT_EQ(config.GetValue(&element, "missing", 5), 5);
    EXPECT_EQ(config.GetValue(nullptr, "n", 6), 6);
    EXPECT_DOUBLE_EQ(config.GetValue(&element, "missing", 2.5), 2.5);
    EXPECT_EQ(config.GetValue(&element, "missing", "dflt", FALSE), "dflt");
    EXPECT_TRUE(config.GetValue(&element, "missing", static_cast<const char*>(nullptr), FALSE).IsEmpty());
}

TEST(Configure, StoresNumbersAsText)
{
    TestConfigure config;
    CXMLElement element(nullptr, "settings");
    config.SetValue(&element, "d", 1.5);
    // Six digits follow the point, which holds 1.5 exactly, so the value read back can be compared
    // for equality.
    EXPECT_EQ(element.GetAttributeValue("d"), "1.500000e+00");
    EXPECT_DOUBLE_EQ(config.GetValue(&element, "d", 0.0), 1.5);
    config.SetValue(&element, "i", -31);
    EXPECT_EQ(element.GetAttributeValue("i"), "-31");
    EXPECT_EQ(config.GetValue(&element, "i", 0), -31);
}

TEST(Configure, CodesTextWhenAsked)
{
    TestConfigure config;
    CXMLElement element(nullptr, "settings");
    config.SetValue(&element, "secret", "pa\xD6\xD0ss", TRUE);
    const CString stored = element.GetAttributeValue("secret");
    EXPECT_EQ(stored.GetLength(), 40);
    EXPECT_EQ(stored.Left(2), "06") << "a code text starts with the plain length";
    EXPECT_EQ(config.GetValue(&element, "secret", "", TRUE), "pa\xD6\xD0ss");
    // Reading without decoding returns the code text itself, so reader and writer must agree on
    // the flag.
    EXPECT_EQ(config.GetValue(&element, "secret", "", FALSE), stored);

    element.AddAttribute("broken", "0123");
    // A text that fails to decode reads as empty, not as the default passed in.
    EXPECT_TRUE(config.GetValue(&element, "broken", "dflt", TRUE).IsEmpty());

    const CString tooLong('x', 256);
    config.SetValue(&element, "long", tooLong, TRUE);
    EXPECT_EQ(element.GetAttribute("long"), nullptr) << "a text the codec refuses is not stored in the clear";
    config.SetValue(&element, "plain", "v", FALSE);
    EXPECT_EQ(element.GetAttributeValue("plain"), "v");
}

TEST(Configure, TypedFormsGoThroughTheTextForm)
{
    UpperCaseConfigure config;
    CXMLElement element(nullptr, "settings");
    element.AddAttribute("n", "seven");
    // The integer form must convert the "7" from the override; reading the attribute directly
    // would find "seven" and no number.
    EXPECT_EQ(config.GetValue(&element, "n", 0), 7);
}

}  // namespace
