// String tables: keys exactly as spelled, missing keys, the UI locale with
// English as the fallback, load order and malformed tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "TestHost.h"

using hosttest::Only;
using hosttest::TestHost;
using hosttest::TestPlugInFolder;

namespace {

// Each test gets a session of its own, so a locale set in one does not carry over to the next.
class StringTables : public ::testing::Test {
protected:
    TestHost host{Only(TestPlugInFolder("core"), {"TestStrings", "TestStringsLate"})};
    // Must stay declared after host: members are set up in this order, and the session has to
    // exist before it can be asked for the service. On the way out the pointer is let go before
    // the host ends.
    InterfacePtr<IStringTableService> tables{GetExecutionContextSession(), IID_ISTRINGTABLESERVICE};

    std::string Text(const char* key) { return tables->Translate(PMString(key)).GetUTF8String(); }
    // Looks for a part of a warning, so callers need not repeat the whole message.
    bool Warned(const std::string& part) {
        const auto& w = host->Warnings();
        return std::any_of(w.begin(), w.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
    }
};

TEST_F(StringTables, AMissingKeyComesBackAsTheKeyText) {
    ASSERT_TRUE(tables);
    const char* missing[] = {
        "0x1B9B00kVNCVMsgStr232Key",       // only the misspelled "Keyy" form exists
        "0x1B9B00kVNCVMsgStr231Keyy",      // only the correct form exists
        "0x13C700kTabulonIndexTitleKey",   // the table spells the prefix in lower case
        "0x1B9B00kVNCVMsgStr231Key ",      // no trimming
        "0x1B9B00kVNCVNeverKey",           // only in a malformed table
    };
    // Each key goes through all three ways of asking: Translate on the service, HasTranslation,
    // and a string translated while it is built.
    for (const char* key : missing) {
        EXPECT_EQ(Text(key), key);
        // This is what tells a missing key from one whose text equals the key, since Translate
        // gives the same result for both.
        EXPECT_FALSE(tables->HasTranslation(PMString(key))) << key;
        PMString s(key, PMString::kTranslateDuringCall);
        EXPECT_EQ(s.GetUTF8String(), key);
        // The string counts as translated even though no text was found: the flag records that the
        // lookup took place, not that it succeeded.
        EXPECT_TRUE(s.HasTranslated()) << key;
    }
}

TEST_F(StringTables, KeysResolveExactlyAsSpelled) {
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"0x1B9B00kVNCVMsgStr232Keyy", "The merge stopped at message 232."},
        {"0x1B9B00kVNCVMsgStr231Key", "Message 231."},
        {"0x13c700kTabulonIndexTitleKey", "Index"},
        {"0x129a00TessaryExtension", "ty"},
        {"0x1B9B00kVNCVClefKey", "Clef \U0001D11E"},  // a \u surrogate pair in the JSON
        {"Untitled", "Untitled"},                      // the host's own table
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.key), c.text) << c.key;
        // The "Untitled" row depends on this check, since its text equals its key and would come
        // back the same without any table.
        EXPECT_TRUE(tables->HasTranslation(PMString(c.key))) << c.key;
        EXPECT_EQ(PMString(c.key, PMString::kTranslateDuringCall).GetUTF8String(), c.text) << c.key;
    }
}

TEST_F(StringTables, SwitchingTheUILocaleSwitchesTheTexts) {
    // The locale before any call to SetUILocale.
    EXPECT_EQ(tables->GetUILocale().GetUTF8String(), "en_US");
    EXPECT_EQ(tables->GetUILanguageName().GetUTF8String(), "English");
    EXPECT_EQ(tables->GetDefaultLanguageName().GetUTF8String(), "English");
    EXPECT_EQ(Text("0x1B9B00kVNCVMsgStr232Keyy"), "The merge stopped at message 232.");

    ASSERT_TRUE(tables->SetUILocale(PMString("de_DE")));
    EXPECT_EQ(tables->GetUILocale().GetUTF8String(), "de_DE");
    EXPECT_EQ(tables->GetUILanguageName().GetUTF8String(), "German");
    EXPECT_EQ(Text("0x1B9B00kVNCVMsgStr232Keyy"), "Der Abgleich endete bei Meldung 232.");
    EXPECT_EQ(PMString("0x13c700kTabulonIndexTitleKey", PMString::kTranslateDuringCall).GetUTF8String(),
              "Stichwortverzeichnis");
    // German lacks these: English steps in.
    EXPECT_EQ(Text("0x1B9B00kVNCVOnlyEnglishKey"), "Only in English");
    // The fallback works key by key and across plug-ins: this English text comes from
    // TestStringsLate, while the German ones above come from TestStrings.
    EXPECT_EQ(Text("0x7E0B00kLateKey"), "From the late plug-in");

    ASSERT_TRUE(tables->SetUILocale(PMString("fr_FR")));
    EXPECT_EQ(tables->GetUILanguageName().GetUTF8String(), "French");
    EXPECT_EQ(Text("0x7E0B00kLateKey"), "Du module tardif");
    // French has the late key but not this one, so the two lines show a found text and a fallback
    // under the same locale.
    EXPECT_EQ(Text("0x1B9B00kVNCVMsgStr231Key"), "Message 231.");

    // A locale without any table gives the English texts.
    ASSERT_TRUE(tables->SetUILocale(PMString("ja_JP")));
    // SetUILocale accepts a well-formed name without a table, so success there does not mean that
    // texts exist in that language.
    EXPECT_EQ(Text("0x1B9B00kVNCVMsgStr231Key"), "Message 231.");

    // Going back gives the English texts again; the earlier switches leave nothing behind.
    ASSERT_TRUE(tables->SetUILocale(PMString("en_US")));
    EXPECT_EQ(Text("0x1B9B00kVNCVMsgStr231Key"), "Message 231.");
}

TEST_F(StringTables, MalformedLocaleNamesAreRefused) {
    // Starts from a locale other than the default, so that a refused name which reset the locale
    // to en_US would be noticed.
    ASSERT_TRUE(tables->SetUILocale(PMString("de_DE")));
    // Among the faults are a dash for the underscore, swapped case, an encoding suffix, a missing
    // region after the underscore, and a path that would lead out of the strings folder.
    for (const char* bad : {"", "german", "de-DE", "DE_de", "de_DE.UTF-8", "d", "de_", "../en_US"}) {
        EXPECT_FALSE(tables->SetUILocale(PMString(bad))) << bad;
        EXPECT_EQ(tables->GetUILocale().GetUTF8String(), "de_DE") << bad;
    }
    // A language without a region is well formed, unlike "de_" above.
    EXPECT_TRUE(tables->SetUILocale(PMString("de")));
}

TEST_F(StringTables, TheFirstPlugInToGiveAKeyKeepsItAndEveryProblemIsReported) {
    // Both plug-ins give this key; TestStrings loads first, so its text stays and the later one is
    // only reported.
    EXPECT_EQ(Text("0x1B9B00kVNCVSharedKey"), "Shared text from TestStrings");
    EXPECT_TRUE(Warned("TestStringsLate: string table strings/en_US.json: \"0x1B9B00kVNCVSharedKey\""));
    EXPECT_TRUE(Warned("TestStrings: string table strings/broken.json: \"strings\" must be an object"));
    EXPECT_TRUE(Warned("TestStrings: string table strings/de_DE.json: the text of \"0x1B9B00kVNCVBadValueKey\""));
    // The three warnings checked above are all there are.
    EXPECT_EQ(host->Warnings().size(), 3u);
    // A bad table or a repeated key is only a warning: the plug-in that brings it still loads.
    EXPECT_TRUE(host->Failures().empty());
}

TEST_F(StringTables, TranslationHappensOnceAndOnlyForTranslatableText) {
    ASSERT_TRUE(tables->SetUILocale(PMString("de_DE")));
    PMString later("0x1B9B00kVNCVMsgStr231Key");  // translatable, looked up when shown
    // Building the string looks nothing up, so it still holds the key.
    EXPECT_EQ(later.GetUTF8String(), "0x1B9B00kVNCVMsgStr231Key");
    later.Translate();
    EXPECT_EQ(later.GetUTF8String(), "Meldung 231.");
    EXPECT_TRUE(later.HasTranslated());

    PMString never("0x1B9B00kVNCVMsgStr231Key", PMString::kNoTranslate);
    // The kNoTranslate flag makes this call do nothing, although the key has a German text.
    never.Translate();
    EXPECT_EQ(never.GetUTF8String(), "0x1B9B00kVNCVMsgStr231Key");

    PMString marked("0x1B9B00kVNCVMsgStr231Key");
    // Marks the string as done without a lookup, so the Translate call that follows leaves the key
    // in place.
    marked.SetTranslated();
    marked.Translate();
    EXPECT_EQ(marked.GetUTF8String(), "0x1B9B00kVNCVMsgStr231Key");

    // A translated text that happens to be a key is not looked up again.
    PMString twice("0x1B9B00kVNCVMsgStr232Keyy", PMString::kTranslateDuringCall);
    // The string was translated while it was built, so this call must leave it alone.
    twice.Translate();
    EXPECT_EQ(twice.GetUTF8String(), "Der Abgleich endete bei Meldung 232.");
}

// The same two strings compare in opposite ways after the switch, so the order is taken from the
// locale at the time of the call and not fixed when a string is built.
TEST_F(StringTables, LocaleComparisonFollowsTheUILocale) {
    PMString aeble = PMString::FromUTF8("\u00e4pple"), zebra("zebra");
    ASSERT_TRUE(tables->SetUILocale(PMString("de_DE")));
    EXPECT_LT(aeble.LocaleCompare(false, zebra), 0);  // German sorts ä with a
    ASSERT_TRUE(tables->SetUILocale(PMString("sv_SE")));
    EXPECT_GT(aeble.LocaleCompare(false, zebra), 0);  // Swedish sorts ä after z
}

TEST(StringTablesSession, EachSessionStartsInEnglish) {
    {
        // The inner block ends this session before the next one starts, which is needed because
        // only one can run at a time.
        TestHost host(Only(TestPlugInFolder("core"), {"TestStrings"}));
        InterfacePtr<IStringTableService> tables(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
        ASSERT_TRUE(tables->SetUILocale(PMString("de_DE")));
    }
    TestHost host(Only(TestPlugInFolder("core"), {"TestStrings"}));
    InterfacePtr<IStringTableService> tables(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    // The German set in the first session is gone: the locale belongs to the session, not to the
    // process.
    EXPECT_EQ(tables->GetUILocale().GetUTF8String(), "en_US");
    EXPECT_EQ(tables->Translate(PMString("0x1B9B00kVNCVMsgStr231Key")).GetUTF8String(), "Message 231.");
}

}  // namespace
