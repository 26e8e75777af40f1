// The longest and shortest value scan over a data file, its preview list,
// and the line test whose scan list a record-mode-3 pull reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontFace.h"
#include "IFontManager.h"
#include "TextPullSupport.h"
#include "engine/run/LineTest.h"
#include "engine/run/LinkCheckHooks.h"
#include "engine/run/OutputTypes.h"
#include "engine/run/output/OutputRun.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/OutputRunState.h"
#include "engine/run/output/RequestHooks.h"
#include "links/scan/TagScanList.h"
#include "links/scan/ExtremeValueScan.h"
#include "links/scan/TagsPreviewList.h"
#include "links/scan/TextWidth.h"
#include "records/sources/LinkValues.h"

namespace {

using pulltest::TextPull;

// A font catalogue that holds no font at all, so no "Helvetica".
class NoFonts : public IFontManager {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    PMString GetDefaultFontFamily() const override { return PMString(); }
    bool IsFamilyAvailable(const PMString&) const override { return false; }
    PMString GetDefaultStyleName(const PMString&) const override { return PMString(); }
    bool FindFont(const PMString&, const PMString&, FontFace*) const override { return false; }
    bool FindFontByName(const PMString&, FontFace*) const override { return false; }
    PMString GetNoticeText(const FontFace&) const override { return PMString(); }
    bool GetFontMetrics(const FontFace&, PMReal, PMReal*, PMReal*) const override { return false; }
    PMReal GetStringWidth(const FontFace&, PMReal, const WideString&) const override { return 99; }
    int32_t AddFontFolder(const std::filesystem::path&) override { return -1; }
    bool RemoveFontFolder(const std::filesystem::path&) override { return false; }
};

// The scan list as "name measure@record" entries, without the definition's
// built-in "Default Link".
std::vector<std::string> ScanList() {
    std::vector<std::string> out;
    for (const TagScanEntry& entry : TagScanEntries())
        if (entry.name.GetUTF8String() != "Default Link")
            out.push_back(entry.name.GetUTF8String() + " " + std::to_string(entry.measure) + "@" +
                      std::to_string(entry.record));
    return out;
}

class ExtremeValueScan : public TextPull {
protected:
    ~ExtremeValueScan() override { ClearTagNameList(); }
    int16_t Scan(int16_t measureAsText, int16_t longest, int32_t first = 0, int32_t count = 3,
                 const IFontManager* fonts = nullptr, bool sessionFonts = true) {
        ClearTagNameList();
        done_ = -1;
        return sessionFonts ? FindExtremeValueRecords(source_, Definition(), 0, first, count, measureAsText, longest,
                                                      &done_, 0)
                            : FindExtremeValueRecordsWith(fonts, source_, Definition(), 0, first, count,
                                                          measureAsText, longest, &done_, 0);
    }
    int16_t done_ = 0;
};

TEST_F(ExtremeValueScan, EachExtractionRecordGetsItsLongestOrShortestRecord) {
    UseData("k1,Paris,1\r\nk2,Rome,22\r\nk3,Berlin,4\r\nk4,Oslo,333\r\n");
    ASSERT_EQ(Scan(0, 1, 0, 4), 0);
    EXPECT_EQ(ScanList(), (std::vector<std::string>{"City 6@2", "Zip 3@3"}));
    EXPECT_EQ(done_, 0);
    ASSERT_EQ(Scan(0, 0, 0, 4), 0);
    // Rome and Oslo both have 4 bytes: the earlier record is kept.
    EXPECT_EQ(ScanList(), (std::vector<std::string>{"City 4@1", "Zip 1@0"}));
    // Only a part of the records.
    ASSERT_EQ(Scan(0, 1, 1, 2), 0);
    EXPECT_EQ(ScanList(), (std::vector<std::string>{"City 6@2", "Zip 2@1"}));
    // A non-zero status comes back at once.
    EXPECT_EQ(FindExtremeValueRecords(source_, Definition(), 0, 0, 4, 0, 1, &done_, 7), 7);
    EXPECT_TRUE(datatest::Alerts().empty());
}

TEST_F(ExtremeValueScan, SetWidthsDecideAndEqualWidthsKeepTheEarlierRecord) {
    UseData("k1,iiii,WW\r\nk2,MM,WW\r\nk3,WW,ii\r\n");
    ASSERT_GT(MeasureTextWidth(reinterpret_cast<const uint8_t*>("WW"), 2, 0),
              MeasureTextWidth(reinterpret_cast<const uint8_t*>("iiii"), 4, 0));
    ASSERT_EQ(Scan(1, 1), 0);
    const int32_t mm = MeasureTextWidth(reinterpret_cast<const uint8_t*>("MM"), 2, 0);
    const int32_t ww = MeasureTextWidth(reinterpret_cast<const uint8_t*>("WW"), 2, 0);
    ASSERT_GT(ww, mm);
    // WW is wider than MM and iiii; WW twice: the first stays.
    EXPECT_EQ(ScanList(), (std::vector<std::string>{"City " + std::to_string(ww) + "@2",
                                                    "Zip " + std::to_string(ww) + "@0"}));
    // By bytes the four narrow letters are the longest.
    ASSERT_EQ(Scan(0, 1), 0);
    EXPECT_EQ(ScanList()[0], "City 4@0");
}

TEST_F(ExtremeValueScan, EmptyValuesAreSkippedAndMissingFontsMeasureNothing) {
    UseData("k1,,b\r\nk2,,aaa\r\nk3,,cc\r\n");
    Extraction("City")->nodata = 2;  // no data counts as empty
    ASSERT_EQ(Scan(0, 0), 0);
    EXPECT_EQ(ScanList(), (std::vector<std::string>{"City 0@0", "Zip 1@0"}));
    // A no-data setting that produces a text has it measured.
    Extraction("City")->nodata = 0;
    ASSERT_EQ(Scan(0, 1), 0);
    EXPECT_EQ(ScanList()[0], "City 7@0");  // "no data"
    // Without "Helvetica" every width is 0 and the first non-empty value stays.
    UseData("k1,,b\r\nk2,x,aaa\r\nk3,yyyy,cc\r\n");
    Extraction("City")->nodata = 2;
    const NoFonts none;
    ASSERT_EQ(Scan(1, 1, 0, 3, &none, false), 0);
    EXPECT_EQ(ScanList(), (std::vector<std::string>{"City 0@1", "Zip 0@0"}));
    ASSERT_EQ(Scan(1, 1, 0, 3, nullptr, false), 0);
    EXPECT_EQ(ScanList(), (std::vector<std::string>{"City 0@1", "Zip 0@0"}));
}

TEST_F(ExtremeValueScan, AValueThatCannotBeHadAlertsAndEndsTheScan) {
    UseData("k1,Paris,1\r\nk2,Rome,22\r\n");
    ClearTagNameList();
    int16_t done = 0;
    // Records past the end of the data cannot be had.
    EXPECT_NE(FindExtremeValueRecords(source_, Definition(), 0, 0, 5, 0, 1, &done, 0), 0);
    EXPECT_EQ(done & 1, 1);
    EXPECT_EQ(TagScanEntries().size(), 1u);  // the scan stopped at the first
    EXPECT_FALSE(datatest::Alerts().empty());
    // A bad reference, no match, or a module that reported an error: the
    // data alert, and the scan ends with a failure (never taken for a cancel).
    for (const int16_t code : {kLinkBadReference, kLinkNoMatch, kLinkStop}) {
        SCOPED_TRACE(code);
        static int16_t failing;
        failing = code;
        const LinkValueHooks hooks{[](const ExtractionRecord*, const StyleRecord*, uint8_t, int16_t* result, uint8_t**,
                                      int32_t*, const void*, const void*, int16_t) -> int16_t {
                                       *result = failing;
                                       return 0;
                                   },
                                   GetLinkValueHooks().evaluateFrameRules};
        SetLinkValueHooks(&hooks);
        datatest::ClearShown();
        EXPECT_EQ(Scan(0, 1, 0, 2), 1);
        SetLinkValueHooks(nullptr);
        EXPECT_EQ(done_, 1);
        EXPECT_EQ(TagScanEntries().size(), 1u);
        ASSERT_EQ(datatest::Alerts().size(), 1u);
        EXPECT_EQ(datatest::Alerts()[0].text, "The data of a variable link could not be read.");
    }
}

TEST_F(ExtremeValueScan, ThePreviewListHoldsEachRecordOnceInRecordOrder) {
    ClearTagNameList();
    AppendTagScanEntry(PMString("Name", PMString::kNoTranslate), 40, 7);
    AppendTagScanEntry(PMString("City", PMString::kNoTranslate), 12, 3);
    AppendTagScanEntry(PMString("Zip", PMString::kNoTranslate), 5, 7);
    BuildTagsPreviewList();
    ASSERT_EQ(GetTagListCount(), 2);
    PMString name;
    int32_t measure = 0, record = 0;
    ASSERT_EQ(GetTagListEntry(0, &name, &measure, &record), 0);
    EXPECT_EQ(name.GetUTF8String() + " " + std::to_string(measure) + "@" + std::to_string(record), "City 12@3");
    ASSERT_EQ(GetTagListEntry(1, &name, &measure, &record), 0);
    EXPECT_EQ(name.GetUTF8String() + " " + std::to_string(measure) + "@" + std::to_string(record), "Name 40@7");
    EXPECT_EQ(GetTagListEntry(2, &name, &measure, &record), 1);
    EXPECT_EQ(GetTagListEntry(-1, nullptr, nullptr, nullptr), 1);
    // The scan list itself is left as it was.
    EXPECT_EQ(TagScanEntries().size(), 3u);
}

TEST_F(ExtremeValueScan, TheLongestLineTestFillsTheScanListThatARecordMode3PullReads) {
    UseData("k1,Paris,1\r\nk2,Rome,22\r\nk3,Amsterdam,4\r\nk4,Oslo,333\r\n");
    MergeState.rangeFirst = 1;
    MergeState.rangeLast = 4;
    // The output run's start runs the test it is installed for.
    InstallLinkCheckHooks();
    ASSERT_EQ(RunHooks().lineTest, &RunLineTest);
    const int32_t savedType = AppPrefs().outputTypeCode;
    AppPrefs().outputTypeCode = kOutputLongestLine;
    MergeState.outputState = 1;
    MergeState.copies = 1;
    ClearTagNameList();
    EXPECT_EQ(StartOutputRun(0), 0);
    EXPECT_EQ(ScanList().size(), 2u);
    EXPECT_EQ(TagScanEntries().front().record, 2);  // Amsterdam
    RunHooks() = OutputRunHooks{};
    RequestHooks() = DriverRequestHooks{};
    OutputRun() = OutputRunState{};
    AppPrefs().outputTypeCode = savedType;
    MergeState.outputState = 0;
    MergeState.rangeFirst = 1;
    MergeState.rangeLast = 4;
    ASSERT_EQ(RunLineTest(false), 0);
    const int32_t oslo = MeasureTextWidth(reinterpret_cast<const uint8_t*>("Oslo"), 4, 0);
    const int32_t one = MeasureTextWidth(reinterpret_cast<const uint8_t*>("1"), 1, 0);
    ASSERT_LT(oslo, MeasureTextWidth(reinterpret_cast<const uint8_t*>("Rome"), 4, 0));
    ASSERT_LT(oslo, MeasureTextWidth(reinterpret_cast<const uint8_t*>("Paris"), 5, 0));
    EXPECT_EQ(ScanList(), (std::vector<std::string>{"City " + std::to_string(oslo) + "@3",
                                                    "Zip " + std::to_string(one) + "@0"}));
    ASSERT_EQ(RunLineTest(true), 0);
    Open(u"XXXX YYYY");
    ASSERT_EQ(Tag(0, 4, "City"), 0);
    ASSERT_EQ(Tag(5, 4, "Zip"), 0);
    MergeState.recordMode = 3;
    MergeState.currentRecord = 0;
    Pull();
    EXPECT_EQ(Utf8(), "Amsterdam 333");  // each link from its own longest record
}

}  // namespace
