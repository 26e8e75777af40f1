// The text pull over real stories: values in the first character's format,
// missing-data statuses, the empty-field choices, prefix and suffix, the
// links that are skipped, first-on and relative keys, imports and article
// files, deleted lines, the copy-fit calls and one recomposition per story,
// bad references and rule actions, and the run's missing-link question.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CreateObject.h"
#include "IRealNumberData.h"
#include "IComposition.h"
#include "ITextAttributeUtils.h"
#include "ITextFontUtils.h"
#include "docops/items/TextReaders.h"
#include "TextPullSupport.h"
#include "docops/text/TextRanges.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/records/MergeTablesLifetime.h"
#include "engine/walk/FirstOnLinkTracker.h"
#include "links/actions/ActionFrameAttrRec.h"
#include "links/actions/ActionFrameList.h"
#include "links/actions/VarTableAttrRec.h"
#include "ITableModel.h"
#include "ITableUtils.h"
#include "CmdUtils.h"
#include "records/settings/JobLog.h"
#include "reports/assets/AssetList.h"
#include "reports/assets/AssetUseList.h"
#include "reports/mergereport/MergeReportLists.h"
#include "reports/mergereport/ReportHookInstall.h"
#include "engine/run/ReportHooksSeam.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/DataSourceModules.h"

namespace {

using pulltest::TextPull;
using recordtest::P;
using recordtest::Set;
using standin::ScriptedAnswer;
using standin::Target;

// currentRecord counts from 0, so 0 is k1, 1 is k2 with its empty city, and 2 is k3. The tests of
// missing data rely on that empty field, and any record number from 3 on lies past the end.
const char* const kRows =
    "k1,Paris,75\r\n"
    "k2,,20\r\n"
    "k3,Rome,00\r\n";

double PointSizeAt(const UIDRef& story, int32_t index) {
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    InterfacePtr<IRealNumberData> size(static_cast<IRealNumberData*>(
        utils->QueryAttributeInEffect(story, index, kTextAttrPointSizeBoss, IID_IREALNUMBERDATA)));
    // 0 stands for no size found, which no test expects as a real value.
    return size ? size->Get() : 0;
}

void ApplyPointSize(const UIDRef& story, int32_t start, int32_t length, double size) {
    InterfacePtr<IRealNumberData> data(CreateObject2<IRealNumberData>(kTextAttrPointSizeBoss));
    data->Set(size);
    AttributeBossList list;
    list.ApplyAttribute(data.get());
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    ASSERT_EQ(ApplyTextAttributes(model.get(), start, length, list), 0);
}

int32_t DialogsOpened() {
    int32_t opened = 0;
    // The event log holds other dialogs and other events too. Only the opening of dialog 280
    // counts, so its closing does not make it two.
    for (const auto& event : hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog))
        if (event.subject == "dialog 0x1B9B00/280" && event.detail == "opened") ++opened;
    return opened;
}

TEST_F(TextPull, AValueTakesTheFirstCharactersFormatAndTheRestOfTheOldFormatIsGone) {
    UseData(kRows);
    Open(u"Dear XXXXYYYY, from ZZ.");
    // The link covers two sizes: 14 points on characters 5 to 8 and 20 on 9 to 12. After the pull
    // all five letters of "Paris" must show 14, so the size of the first character won and the 20
    // is gone with the old text.
    ApplyPointSize(story_, 5, 4, 14);
    ApplyPointSize(story_, 9, 4, 20);
    ASSERT_EQ(Tag(5, 8, "City"), 0);
    ASSERT_EQ(Tag(20, 2, "Zip"), 0);
    int16_t changed = 0;
    EXPECT_EQ(Pull(&changed), 0);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(Utf8(), "Dear Paris, from 75.");
    for (int32_t i = 5; i < 10; ++i) EXPECT_EQ(PointSizeAt(story_, i), 14) << i;
    EXPECT_EQ(TagAt(5), "5+5");  // the link covers its new text
    // The first link shrank from 8 characters to 5, so the second moved from 20 to 17.
    EXPECT_EQ(TagAt(17), "17+2");
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(recomposed_, 1);
}

TEST_F(TextPull, MissingDataStatusesInsertThePreferenceTexts) {
    UseData(kRows);
    struct Case {
        int32_t record;
        const char* link;
        const char* expected;
        int32_t badReferences;
    } cases[] = {
        {1, "City", "no data", 0},   // -3: the field is empty
        {0, "Nope", "bad tag", 1},   // -1: no such extraction record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The counters add up over pulls, so each case starts from a reset state. The reset also
        // takes back the flags set by the fixture, which is why they are set again.
        ResetMergeState();
        MergeState.mergeDataFlag = 1;
        MergeState.recordMode = 1;
        MergeState.currentRecord = c.record;
        EngineStatus = 0;
        Open(u"[XXXX]");
        ASSERT_EQ(Tag(1, 4, c.link), 0);
        Pull();
        // The brackets lie outside the link and show that the replacement touched nothing beyond
        // it.
        EXPECT_EQ(Utf8(), std::string("[") + c.expected + "]");
        EXPECT_EQ(MergeState.badReferenceCount, c.badReferences);
    }
}

TEST_F(TextPull, NoMatchingRecordCountsAsAValueUnlessLookupsAreMarked) {
    UseData(kRows);
    // The prefix and suffix make the status visible in the text: both cases insert the same "no
    // match", but only a status of 0 lets the brackets be added around it.
    AddLink("Framed", "city", [](ExtractionRecord& r) {
        r.prefixOn = r.suffixOn = 1;
        Set(r.prefix, "<");
        Set(r.suffix, ">");
    });
    struct Case {
        uint8_t linkLookupOption;
        const char* expected;
        int32_t noMatchCount;
    } cases[] = {
        {0, "<no match>", 0},  // -2 becomes 0: the text is a value and gets prefix and suffix
        {1, "no match", 1},    // -2 stays: counted, no prefix or suffix
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linkLookupOption);
        AppPrefs().linkLookupOption = c.linkLookupOption;
        ResetMergeState();
        MergeState.mergeDataFlag = 1;
        MergeState.recordMode = 1;
        MergeState.currentRecord = 10;  // past the three records
        Open(u"XXXX");
        ASSERT_EQ(Tag(0, 4, "Framed"), 0);
        Pull();
        EXPECT_EQ(Utf8(), c.expected);
        EXPECT_EQ(MergeState.noMatchCount, c.noMatchCount);
    }
}

TEST_F(TextPull, AnOrdinaryMergeFindsTheCurrentDefinitionAndRecordItself) {
    UseData(kRows);
    MergeState.currentRecord = 2;
    Open(u"XXXX");
    ASSERT_EQ(Tag(0, 4, "City"), 0);
    // No definition and no source are handed over here, unlike in Pull(), so the callback has to
    // find both from the current settings. Record 2 is "k3,Rome,00", hence "Rome".
    VNCVPullStoryCallback pull(0, 0, PMString("0x1B9B00kVNCVProcessingDocumentTextMessageStringKey"), nullptr,
                               nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0);
    ASSERT_EQ(pull.GetStatus(), 0);
    InterfacePtr<ITextModel> model = Model();
    int32_t start = 0, length = model->TotalLength() - 1;
    int16_t stop = 0;
    EXPECT_EQ(pull.ProcessStory(model.get(), &start, &length, frame_, &stop), 0);
    EXPECT_EQ(Utf8(), "Rome");
    // 7 is a value the call should replace, so an output left untouched fails the check below.
    int16_t status = 7;
    PStr255 label;
    pull.GetRecordSource(&status, label);
    EXPECT_EQ(status, 0);
}

TEST_F(TextPull, AnEmptyFieldFollowsItsExtractionRecordsNoDataChoice) {
    UseData(kRows);
    struct Case {
        int16_t nodata;
        const char* expected;
        int32_t noDataCount;
        const char* tag;
    } cases[] = {
        {0, "[no data]", 1, "1+7"},  // counted, the preference text inserted
        {1, "[XXXX]", 0, "1+4"},     // the old text kept
        {2, "[]", 0, "none"},        // the link removed
        {3, "[n/a]", 0, "1+3"},      // the record's own text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodata);
        // AddLink replaces the record of the previous round, so one name serves all four choices.
        AddLink("Empty", "city", [&](ExtractionRecord& r) {
            r.nodata = c.nodata;
            Set(r.nodatastring, "n/a");
        });
        ResetMergeState();
        MergeState.mergeDataFlag = 1;
        MergeState.recordMode = 1;
        MergeState.currentRecord = 1;  // "k2,,20"
        Open(u"[XXXX]");
        ASSERT_EQ(Tag(1, 4, "Empty"), 0);
        Pull();
        EXPECT_EQ(EngineStatus, 0);
        // The inserted text decides the extent checked below: "no data" has 7 characters and gives
        // "1+7", "n/a" gives "1+3". With choice 2 the brackets close up and no link is left at 1.
        EXPECT_EQ(Utf8(), c.expected);
        EXPECT_EQ(MergeState.noDataCount, c.noDataCount);
        EXPECT_EQ(TagAt(1), c.tag);
    }
}

TEST_F(TextPull, PrefixAndSuffixGoOnlyOnAFoundValueAndNotOnAPriceUnlessAsked) {
    UseData(kRows);
    // The style record must exist in the definition under the name the link uses; a link that
    // names it is what the price cases test.
    StyleRecord style{};
    InitNewStyleRecord(&style);
    ASSERT_EQ(PutStyleRecordIn(LoadedRecordDefinitionSets, Definition(), P("Money"), &style, 0), 0);
    AddLink("Framed", "city", [](ExtractionRecord& r) {
        r.prefixOn = r.suffixOn = 1;
        Set(r.prefix, "<");
        Set(r.suffix, ">");
    });
    struct Case {
        int32_t record;
        bool price;
        uint8_t keywordOption;
        const char* expected;
    } cases[] = {
        {0, false, 0, "<Paris>"},
        {1, false, 0, "no data"},  // an empty field gets none
        {0, true, 0, "Paris"},     // a price-styled link gets none
        {0, true, 1, "<Paris>"},   // unless the preference asks for them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        AppPrefs().keywordPrefixSuffixOption = c.keywordOption;
        MergeState.currentRecord = c.record;
        Open(u"XXXX");
        // Tag() sets just a key and an extraction record, so a link that also names a style is
        // encoded and applied by hand.
        PMString keys[4];
        FillTagDataKeyNames(keys, 0);
        dbLinkRec link{};
        datatagtest::SetPStr(link.key, "k");
        datatagtest::SetPStr(link.extractionRecord, "Framed");
        if (c.price) datatagtest::SetPStr(link.styleRecord, "Money");
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        ASSERT_EQ(manager->ApplyDataTag(Model().get(), keys, block, 0, 4), 0);
        Pull();
        EXPECT_EQ(Utf8(), c.expected);
    }
}

TEST_F(TextPull, OtherModeLinksEndOfThreadRunsAndLinksHoldingAnchoredItemsAreSkipped) {
    UseData(kRows);
    // A link of the other mode.
    Open(u"XXXX YYYY");
    // Tagging in mode 1 and pulling in mode 0 makes the first link one of the other mode. It must
    // keep "XXXX" while the second link on the same line is filled.
    MergeModuleMode = 1;
    ASSERT_EQ(Tag(0, 4, "City"), 0);
    MergeModuleMode = 0;
    ASSERT_EQ(Tag(5, 4, "Zip"), 0);
    Pull();
    EXPECT_EQ(Utf8(), "XXXX 75");

    // A link holding an inline frame.
    Open(u"AB CD");
    UIDRef inlineFrame = datatagtest::NewTextFrame(doc_->DB());
    ASSERT_TRUE(inlineFrame.GetDataBase());
    // The inserted anchor takes one position, so "CD" moves from 3 to 4 and the second link is
    // tagged there. The first link spans the anchor; replacing its text would delete the inline
    // frame.
    ASSERT_EQ(InsertItemAsInline(story_, 1, inlineFrame), 0);  // "A\uFFFCB CD"
    ASSERT_EQ(Tag(0, 3, "City"), 0);
    ASSERT_EQ(Tag(4, 2, "Zip"), 0);
    Pull();
    EXPECT_EQ(Text(), u"A\uFFFCB 75");
}

TEST_F(TextPull, AOneCharacterRunAtACellsEndIsSkipped) {
    UseData(kRows);
    doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "text", "bounds": [0, 0, 400, 300], "text": {
          "paragraphs": [{"runs": [{"text": "T\uFFFCX"}]}],
          "tables": [{"at": 1, "rows": 1, "columns": 1, "rowHeights": [18],
                      "cells": [{"row": 0, "column": 0, "paragraphs": [{"runs": [{"text": "ab"}]}]}]}]}}]}]})"});
    frame_ = doc_->Item(0);
    story_ = datatagtest::StoryOfFrame(frame_);
    InterfacePtr<ITextModel> model = Model();
    int32_t start = 0, length = 0;
    model->GetStoryThreadSpan(0, &start, &length);
    // The first thread is the story's main text and the cell's thread begins where it ends, so
    // that end is used as the index for the second lookup. Asking there gives the span of the
    // cell, including its end mark.
    const int32_t cellStart = start + length;
    ASSERT_TRUE(model->GetStoryThreadSpan(cellStart, &start, &length));
    const int32_t cellEnd = start + length;  // just past the cell's end mark
    // The end mark alone carries a link.
    PMString keys[4];
    FillTagDataKeyNames(keys, 0);
    InterfacePtr<IDataTagTextAttr> attr(
        CreateDataTagTextAttr(keys[0], keys[1], keys[2], keys[3], datatagtest::LinkBlock("k", "City"), 0));
    AttributeBossList list;
    list.ApplyAttribute(attr.get());
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    // The attribute is applied straight to one character, the cell's last. Tag() is not used,
    // because the test needs a link on the end mark alone. Had the pull replaced that character,
    // the text compared below would differ.
    ASSERT_EQ(hosttest::Process(utils->BuildApplyAttributesCmd(story_, cellEnd - 1, 1, list)), 0);
    const std::u16string before = Text();
    Pull();
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(EngineStatus, 0);
}

TEST_F(TextPull, FirstOnLinksWaitForTheFirstOnPassAndTakeTheKeyFound) {
    UseData(kRows);
    // A first magicKey of 1 makes this a first-on link. Outside the first-on pass it is counted
    // but neither its text nor its key is touched.
    AddLink("OnPage", "city", [](ExtractionRecord& r) { r.magicKey[0] = 1; });
    Open(u"XXXX");
    ASSERT_EQ(Tag(0, 4, "OnPage", "old"), 0);
    Pull();
    EXPECT_EQ(Utf8(), "XXXX");  // skipped, and counted
    EXPECT_EQ(MergeState.firstOnLinkCount, 1);

    // The callback fills the table by hand instead of searching the document: one entry with key
    // k3 and a rectangle in the first slot. The pull then copies that key into the link.
    FirstOnLinkTracker tracker(doc_->Doc(), [](const UIDRef&, FirstOnTable& table) {
        FirstOnNameEntry& entry = FindOrAddNameEntry(table.nameEntries, P("City"));
        datatagtest::SetPStr(entry.links[FirstOnSlot(0, 0)].key, "k3");
        entry.rects[FirstOnSlot(0, 0)] = PMRect(0, 0, 10, 10);
        return true;
    });
    // The merge state only points at the local tracker, so the pointer is cleared right after the
    // pull, before the tracker goes out of scope.
    MergeState.firstOnTracker = &tracker;
    MergeState.firstOnPass = 1;
    Pull();
    MergeState.firstOnTracker = nullptr;
    std::string key;
    EXPECT_NE(TagAt(0, &key), "none");
    EXPECT_EQ(key, "k3");
    // Key and text come from different places: the key is the tracker's k3, but recordMode 1 takes
    // the text from currentRecord 0, which is Paris and not Rome. The count reaches 2 because the
    // same link was met in both pulls.
    EXPECT_EQ(Utf8(), "Paris");
    EXPECT_EQ(MergeState.firstOnLinkCount, 2);
}

TEST_F(TextPull, RelativeKeysTakeANeighboursKeyOrTextAndNoLinkWhenNoneQualifies) {
    UseData(kRows);
    // The first magicKey picks the neighbour: 6 takes the key of an earlier link named by
    // magicKeyText, 3 takes the text of the link before, and 7 takes the key of a link further on.
    AddLink("PrevKey", "zip", [](ExtractionRecord& r) {
        r.magicKey[0] = 6;
        Set(r.magicKeyText, "City");
    });
    AddLink("PrevText", "zip", [](ExtractionRecord& r) { r.magicKey[0] = 3; });
    AddLink("NextKey", "zip", [](ExtractionRecord& r) { r.magicKey[0] = 7; });
    // "PPPP" before any City link; then a City link keyed k2, then both
    // relative links behind it.
    Open(u"PPPP CCCC QQQQ RRRR NNNN ZZZZ");
    // The link at 0 has no City link before it and gets "<No Link>". The one at 10 finds City at 5
    // and takes k2. The one at 20 looks ahead to the Zip link at 25 and takes k9.
    ASSERT_EQ(Tag(0, 4, "PrevKey", "x"), 0);
    ASSERT_EQ(Tag(5, 4, "City", "k2"), 0);
    ASSERT_EQ(Tag(10, 4, "PrevKey", "x"), 0);
    ASSERT_EQ(Tag(15, 4, "PrevText", "x"), 0);
    ASSERT_EQ(Tag(20, 4, "NextKey", "x"), 0);
    ASSERT_EQ(Tag(25, 4, "Zip", "k9"), 0);
    MergeState.mergeDataFlag = 0;  // keys only: the texts stay
    Pull();
    std::string key;
    TagAt(0, &key);
    EXPECT_EQ(key, "<No Link>");
    TagAt(10, &key);
    EXPECT_EQ(key, "k2");
    TagAt(15, &key);
    EXPECT_EQ(key, "QQQQ");  // the previous link's current text
    TagAt(20, &key);
    EXPECT_EQ(key, "k9");

    // The next link may follow at once, also behind one that does not qualify.
    Open(u"NNNNZZZZ NNNNQQQQZZZZ");
    // mergeDataFlag is still 0, so the texts and the positions below hold through this pull too.
    // The link at 9 meets a PrevText link at 13, which has no key of its own to lend, and goes on
    // to 17 for k7.
    ASSERT_EQ(Tag(0, 4, "NextKey", "x"), 0);
    ASSERT_EQ(Tag(4, 4, "Zip", "k8"), 0);
    ASSERT_EQ(Tag(9, 4, "NextKey", "x"), 0);
    ASSERT_EQ(Tag(13, 4, "PrevText", "x"), 0);  // not a direct key: passed over
    ASSERT_EQ(Tag(17, 4, "Zip", "k7"), 0);
    Pull();
    TagAt(0, &key);
    EXPECT_EQ(key, "k8");
    TagAt(9, &key);
    EXPECT_EQ(key, "k7");
}

TEST_F(TextPull, ImportCodesReplaceTheLinkThroughTheirFiltersAndDropTheLastReturn) {
    // Each field holds markup for one kind of import. The last zip is RTF that breaks off inside
    // an open group, which the filter is expected to refuse.
    UseData("k1,<ct:Bold>bold,{\\rtf1 {\\b rich}}\r\n"
            "k2,<B>kvt<P>,{\\rtf1 {\r\n");
    struct Case {
        int32_t record;
        const char* field;
        int16_t code;
        const char* expected;
        int16_t status;
    } cases[] = {
        {0, "city", 1, "[bold]", 0},   // Tagged Text, its closing return removed
        {0, "zip", 2, "[rich]", 0},    // RTF
        {1, "city", 3, "[kvt]", 0},    // the system's own markup
        {0, "city", 9, "[<ct:Bold>bold]", 0},  // any other code: plain text
        {1, "zip", 2, "[XXXX]", 348},  // refused markup leaves the old text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        AddLink("Imported", c.field, [&](ExtractionRecord& r) { r.importFilter = c.code; });
        MergeState.currentRecord = c.record;
        // A refused import leaves its code in EngineStatus, so the status is cleared before each
        // case and once more after the loop.
        EngineStatus = 0;
        Open(u"[XXXX]");
        ASSERT_EQ(Tag(1, 4, "Imported"), 0);
        Pull();
        EXPECT_EQ(EngineStatus, c.status);
        EXPECT_EQ(Utf8(), c.expected);
        // Import replaces the text through a filter, so this checks that the new text carries the
        // link again. The refused case is left out of the check.
        if (c.status == 0) {
            EXPECT_NE(TagAt(1), "none");
        }
    }
    EngineStatus = 0;
}

TEST_F(TextPull, AnArticleLinkInsertsTheFilesContentThroughItsImportFilter) {
    const std::filesystem::path article = own / "article.txt";
    datatest::WriteText(article, "<ct:Bold>From the file");
    // The city field holds the path of the file, and isafile makes the pull read that file in
    // place of showing the path. The path goes into a comma-separated row unquoted, so it must not
    // contain a comma.
    UseData("k1," + article.string() + ",1\r\n");
    AddLink("Article", "city", [](ExtractionRecord& r) {
        r.isafile = 1;
        // An article goes by articleImportFilter; the importFilter used for field values in the
        // test before stays 0 here.
        r.articleImportFilter = 1;
    });
    Open(u"[XXXX]");
    ASSERT_EQ(Tag(1, 4, "Article"), 0);
    Pull();
    EXPECT_EQ(EngineStatus, 0);
    // An article keeps the file's closing return.
    EXPECT_EQ(Utf8(), "[From the file\r]");
}

// The article's text names links too: they are filled for the record, and
// one that cannot be filled stays as written.
TEST_F(TextPull, AnArticlesPlaceholdersAreFilledFromTheRecord) {
    const std::filesystem::path article = own / "article.txt";
    datatest::WriteText(article, "Zip <$Zip>, <$Nothing>");
    // Zip is an extraction record added by UseData and reads 75 from this row. No record is called
    // Nothing, so that placeholder is expected to remain.
    UseData("k1," + article.string() + ",75\r\n");
    AddLink("Article", "city", [](ExtractionRecord& r) { r.isafile = 1; });
    Open(u"[XXXX]");
    ASSERT_EQ(Tag(1, 4, "Article"), 0);
    Pull();
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(Utf8(), "[Zip 75, <$Nothing>]");
}

// During asset collection (a preflight) the real asset-use list is in
// force: the text stays byte for byte, no line goes, and the article file
// the link names is found the way a picture is and listed.
TEST_F(TextPull, CollectingAssetsListsTheArticleFileAndChangesNoText) {
    const std::filesystem::path article = own / "article.txt";
    datatest::WriteText(article, "From the file");
    UseData("k1," + article.string() + ",\r\n");
    AddLink("Article", "city", [](ExtractionRecord& r) { r.isafile = 1; });
    // In an ordinary pull this link would go and take its blank line with it. That makes it the
    // strictest check that collecting leaves the text alone.
    AddLink("Gone", "zip", [](ExtractionRecord& r) {
        r.nodata = 2;
        r.deleteline = 1;
    });
    ClearAssetList();  // a run starts with an empty asset list
    uint8_t outOfMemory = 0;
    ASSERT_EQ(BeginAssetUseList(&outOfMemory, 0), 0);
    Open(u"[XXXX]\rYYYY\rEnd");
    ASSERT_EQ(Tag(1, 4, "Article"), 0);
    // "[XXXX]" and its return fill positions 0 to 6, so the second line begins at 7.
    ASSERT_EQ(Tag(7, 4, "Gone"), 0);
    Pull();
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(Utf8(), "[XXXX]\rYYYY\rEnd");
    AssetUseRow row;
    ASSERT_EQ(GetAssetUseRow(0, 0, &row), 1);
    EXPECT_EQ(row.linkName.GetUTF8String(), "Article");
    EXPECT_EQ(row.dataText.GetUTF8String(), article.string());
    // The row keeps two forms: dataText is the value as it stands in the data, path is the file
    // that was found. canonical resolves links in the temporary folder, so the comparison does not
    // depend on where that folder lies.
    EXPECT_EQ(row.path.GetUTF8String(), std::filesystem::canonical(article).string());
    EndAssetUseList(0);
    ClearAssetList();
}

TEST_F(TextPull, DeleteLineRemovesABlankLineOrTheWholeLine) {
    UseData(kRows);
    struct Case {
        int16_t deleteline;
        const char* expected;
    } cases[] = {
        {0, "Name\r\rCity"},
        {1, "Name\rCity"},            // the line became blank: removed
        {2, "Name\rCity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleteline);
        AddLink("Gone", "city", [&](ExtractionRecord& r) {
            // Choice 2 removes the link and its text, which is what empties the line and lets
            // deleteline act. With 0 the empty line stays as two returns in a row.
            r.nodata = 2;
            r.deleteline = c.deleteline;
        });
        MergeState.currentRecord = 1;
        Open(u"Name\rXXXX\rCity");
        ASSERT_EQ(Tag(5, 4, "Gone"), 0);
        Pull();
        EXPECT_EQ(Utf8(), c.expected);
    }
    // With text left on the line, 1 keeps it and 2 removes it all.
    for (int16_t mode : {1, 2}) {
        AddLink("Gone", "city", [&](ExtractionRecord& r) {
            r.nodata = 2;
            r.deleteline = mode;
        });
        // "Name\r" is 5 characters and "To: " is 4, so the link begins at 9. Once it is gone "To:
        // " is still on the line, which is what separates mode 1 from mode 2.
        Open(u"Name\rTo: XXXX\rCity");
        ASSERT_EQ(Tag(9, 4, "Gone"), 0);
        Pull();
        EXPECT_EQ(Utf8(), mode == 1 ? "Name\rTo: \rCity" : "Name\rCity") << mode;
    }
}

TEST_F(TextPull, FinishStoryAsksTheCopyFitModuleAndRecomposesOncePerStory) {
    UseData(kRows);
    AppPrefs().copyFitAvailable = 1;
    AppPrefs().copyFitOn = 1;
    struct Case {
        int16_t setting;
        int16_t answer909;
        std::vector<int32_t> selectors;
    } cases[] = {
        {12, 0, {909, 913, 900}},
        {12, -1, {909}},
        {3, 0, {900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        AppPrefs().copyFitSetting = c.setting;
        // The answer to 909 decides what follows at setting 12: with 0 the pull goes on to 913 and
        // 900, with -1 it sends nothing more. Setting 3 skips the question and sends 900 alone.
        ASSERT_TRUE(copyFit_->SetAnswer(909, standin::AnswerStatus(0, c.answer909)));
        copyFit_->ClearCalls();
        std::u16string text;
        for (int i = 0; i < 50; ++i) text += u"XX ";
        Open(text);
        // The links are placed before the pull, while "XX " still has three characters per unit,
        // so link i begins at 3 * i. Even links show the zip and odd ones the city, giving "75
        // Paris 75 ".
        for (int i = 0; i < 50; ++i) ASSERT_EQ(Tag(i * 3, 2, i % 2 ? "City" : "Zip"), 0);
        Pull();
        std::vector<int32_t> selectors;
        for (const auto& call : copyFit_->Calls()) selectors.push_back(call.selector);
        EXPECT_EQ(selectors, c.selectors);
        EXPECT_EQ(recomposed_, 1);  // fifty links, one recomposition
        EXPECT_EQ(Utf8().substr(0, 12), "75 Paris 75 ");
    }
}

// Notes, as each link is reached, whether the story's composition still
// waits for the earlier replacements: nothing may compose it before the end.
class DamageWatch : public VNCVPullStoryCallback {
public:
    using VNCVPullStoryCallback::VNCVPullStoryCallback;
    // The position is noted before the base method replaces the link, so an entry shows only what
    // earlier links left behind. -2 marks a story without a composition; -1 is what the test
    // expects when nothing waits.
    int32_t ProcessTextLink(ITextModel* story) override {
        InterfacePtr<IComposition> composition(story, IID_ICOMPOSITION);
        damage.push_back(composition ? composition->GetDamageStart() : -2);
        return VNCVPullStoryCallback::ProcessTextLink(story);
    }
    std::vector<int32_t> damage;
};

TEST_F(TextPull, ReplacingALinkLeavesTheStoryUncomposedUntilItIsFinished) {
    UseData(kRows);
    Open(u"XXXX YYYY ZZZZ");
    for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(Tag(i * 5, 4, "City"), 0);
    InterfacePtr<ITextModel> model = Model();
    int16_t overset = 0;
    // Typing and tagging leave damage of their own. Without this recomposition the first entry
    // could show that damage, and the -1 expected for it would prove nothing.
    ASSERT_EQ(RecomposeStory(model.get(), 1, &overset), 0);  // composed before the pull
    DamageWatch pull(0, 0, PMString(), nullptr, nullptr, nullptr, Definition(), source_, sourceStatus_, nullptr, 0);
    int32_t start = 0, length = model->TotalLength() - 1;
    int16_t stop = 0;
    EXPECT_EQ(pull.ProcessStory(model.get(), &start, &length, frame_, &stop), 0);
    ASSERT_EQ(pull.damage.size(), 3u);
    EXPECT_EQ(pull.damage[0], -1);  // nothing replaced yet
    EXPECT_GE(pull.damage[1], 0);   // the first replacement still waits
    EXPECT_GE(pull.damage[2], 0);
    EXPECT_EQ(pull.GetRecomposeCount(), 1);
    InterfacePtr<IComposition> composition(model, IID_ICOMPOSITION);
    EXPECT_EQ(composition->GetDamageStart(), -1);  // FinishStory composed it
    EXPECT_EQ(Utf8(), "Paris Paris Paris");
}

TEST_F(TextPull, WalkItemTextPullsTheStoryOfAFrameAndOfAGroupsMembers) {
    UseData(kRows);
    Open(u"XXXX");
    ASSERT_EQ(Tag(0, 4, "City"), 0);
    VNCVPullStoryCallback pull(0, 0, PMString(), nullptr, nullptr, nullptr, Definition(), source_, sourceStatus_,
                               nullptr, 0);
    // The callback serves both as the object that walks and as the one called back. It finds the
    // story from the frame's UID, so no model or range is passed in.
    pull.WalkItemText(doc_->DB(), frame_.GetUID(), nullptr, &pull);
    EXPECT_EQ(Utf8(), "Paris");
    pull.WalkItemText(doc_->DB(), kInvalidUID, nullptr, &pull);  // nothing to walk
}

// What the stand-in seams were handed.
struct SeamLog {
    std::vector<TextReportEntry> entries;
    std::vector<std::string> assets;
};
// The seams are plain function pointers and their lambdas can capture nothing, so what they record
// has to sit in static storage that they reach by name.
SeamLog& Seams() {
    static SeamLog log;
    return log;
}
void InstallRecordingSeams(bool report, bool assetList) {
    Seams() = SeamLog{};
    // The unary plus turns each lambda into a function pointer. Without it the two sides of the
    // conditional would have different types and no common one.
    PullSeams().hasReportEntries = report ? +[] { return true; } : +[] { return false; };
    PullSeams().isAssetUseListActive = assetList ? +[] { return true; } : +[] { return false; };
    PullSeams().addTextReportEntry = [](const TextReportEntry& entry) -> int16_t {
        Seams().entries.push_back(entry);
        return 0;
    };
    PullSeams().addAssetUse = [](const ExtractionRecord*, const uint8_t* value, int32_t length, int16_t,
                                 int32_t) -> int16_t {
        Seams().assets.emplace_back(reinterpret_cast<const char*>(value), value ? length : 0);
        return 0;
    };
}

TEST_F(TextPull, TheReportGetsOldAndNewTexts) {
    UseData(kRows);
    InstallRecordingSeams(true, false);
    AddLink("Gone", "city", [](ExtractionRecord& r) { r.nodata = 2; });
    Open(u"Old 20 Gone");
    // The three links cover the three kinds of change: "Old" becomes "20", "20" becomes the same
    // text, and "Gone" is removed because the city of k2 is empty.
    ASSERT_EQ(Tag(0, 3, "Zip"), 0);
    ASSERT_EQ(Tag(4, 2, "Zip"), 0);
    ASSERT_EQ(Tag(7, 4, "Gone"), 0);
    MergeState.currentRecord = 1;  // "k2,,20"
    Pull();
    EXPECT_EQ(Utf8(), "20 20 ");
    ASSERT_EQ(Seams().entries.size(), 3u);
    EXPECT_EQ(Seams().entries[0].changeKind, 1);
    EXPECT_EQ(Seams().entries[0].oldText.GetUTF8String(), "Old");
    EXPECT_EQ(Seams().entries[0].newText.GetUTF8String(), "20");
    EXPECT_EQ(Seams().entries[1].changeKind, 0);  // the same text again
    EXPECT_EQ(Seams().entries[2].changeKind, 2);  // removed
    EXPECT_EQ(Seams().entries[2].valueStatus, -3);
    // Values reach addAssetUse in an ordinary pull too, although the asset list is reported as
    // inactive. The removed link still hands over its missing-data text.
    EXPECT_EQ(Seams().assets, (std::vector<std::string>{"20", "20", "no data"}));
}

TEST_F(TextPull, DuringAssetCollectionValuesAreRecordedAndTheTextStays) {
    UseData(kRows);
    // Only the answer that the asset list is active differs from a normal pull. It is enough to
    // keep the value out of the story while addAssetUse still receives it.
    InstallRecordingSeams(false, true);
    Open(u"XXXX");
    ASSERT_EQ(Tag(0, 4, "City"), 0);
    Pull();
    EXPECT_EQ(Utf8(), "XXXX");
    EXPECT_EQ(Seams().assets, (std::vector<std::string>{"Paris"}));
}

TEST_F(TextPull, ActionFramePassesTakeStoriesWithAndWithoutActionFramesApart) {
    UseData(kRows);
    InstallRecordingSeams(false, false);
    // Pass 0 fills stories with or without an action frame, pass 1 only those without, and pass 2
    // only those with one. Only pass 2 lists the frame for later evaluation.
    struct Case {
        int32_t pass;
        bool actionFrame;
        const char* expected;
        std::size_t listed;  // action frames waiting for the evaluation after the pull
    } cases[] = {{0, true, "Paris", 0},  {1, false, "Paris", 0}, {1, true, "XXXX", 0},
                 {2, true, "Paris", 1},  {2, false, "XXXX", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pass) + "/" + std::to_string(c.actionFrame));
        MergeState.actionFramePass = c.pass;
        Open(u"XXXX");
        if (c.actionFrame) {
            ActionFrameAttrRec record;
            record.criteria.push_back({2, PMString("Sold"), 0});
            record.actions.push_back({1, PMString(), 0});
            ASSERT_EQ(SetActionFrameAttrRec(frame_, &record), 0);
        }
        ASSERT_EQ(Tag(0, 4, "City"), 0);
        Pull();
        EXPECT_EQ(Utf8(), c.expected);
        EXPECT_EQ(ListedActionFrames().size(), c.listed);
        // Applying the action frames empties the list, so the next case counts its own entries
        // from zero.
        ApplyActionFrames(nullptr);
        EXPECT_TRUE(ListedActionFrames().empty());
    }
    MergeState.actionFramePass = 0;
}

// After the fill the story's variable tables lose the rows their links
// emptied, and the table-changed flag says so.
TEST_F(TextPull, AFilledStoryLosesTheVariableTableRowsItsLinksEmptied) {
    UseData("k1,,1\r\n");
    AddLink("Gone", "city", [](ExtractionRecord& r) { r.nodata = 2; });
    Open(u"Prices: ");
    // 8 is the length of "Prices: ", so the table of 3 rows and 1 column goes in behind that text.
    InterfacePtr<ICommand> cmd(hosttest::Session<ITableUtils>()->BuildNewTableCmd(story_, 8, 3, 1, {}));
    ASSERT_TRUE(cmd);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    const UIDRef table = cmd->GetItemList().GetRef(0);
    const char* cells[] = {"Head", "XXXX", "Tail"};
    for (int32_t row = 2; row >= 0; --row) {
        UIDRef cellStory;
        int32_t start = 0, length = 0;
        // The start is asked for again in each round, because text inserted into one cell moves
        // whatever lies behind it in the story.
        ASSERT_TRUE(hosttest::Session<ITableUtils>()->GetCellTextRange(table, row, 0, true, &cellStory, &start, &length));
        ASSERT_EQ(datatagtest::Insert(story_, start, WideString(PMString(cells[row], PMString::kNoTranslate)).UTF16()),
                  0);
        if (row == 1) ASSERT_EQ(Tag(start, 4, "Gone"), 0);
    }
    InterfacePtr<ITableModel> model(InstantiateAs<ITableModel>(table));
    VarTableAttrRec record;
    record.criteria.push_back({1, PMString(), 0});
    record.actions.push_back({4, PMString(), 0});
    ASSERT_EQ(SetVarTableAttrRec(model.get(), &record), 0);
    // Cleared just before the pull, so that the 1 checked below can only have been set by it.
    VarTableAppliedFlag = 0;
    Pull();
    EXPECT_EQ(model->GetRows().count, 2);
    EXPECT_EQ(VarTableAppliedFlag, 1);
}

TEST_F(TextPull, InThePriceModeTabsAndLineBreaksAtALinksEndsStayOutsideIt) {
    UseData(kRows);
    AppPrefs().priceModeLinks = 1;
    Open(u"[\tXX \r]");
    // The link spans positions 1 to 5: tab, X, X, space and return. The tab and the return are
    // left outside, so "XX " is replaced and the link then covers "Paris" from 2 with length 5.
    ASSERT_EQ(Tag(1, 5, "City"), 0);
    Pull();
    EXPECT_EQ(Text(), u"[\tParis\r]");  // the space was inside the link and went with it
    EXPECT_EQ(TagAt(2), "2+5");
    EXPECT_EQ(TagAt(1), "none");
    // Once smart tags ran on the document the pull trims nothing.
    MergeState.smartTagsApplied = 1;
    Open(u"[\tXX\r]");
    ASSERT_EQ(Tag(1, 4, "City"), 0);
    Pull();
    EXPECT_EQ(Text(), u"[Paris]");
}

TEST_F(TextPull, AnOversetStoryIsRecordedWithItsFrame) {
    UseData("k1,A long city name that does not fit into the small frame at all and goes on and on,1\r\n");
    // 14 is the height of the frame. It is too low for a sentence that runs over several lines, so
    // the pull leaves the story overset.
    Open(u"XXXX", 14);
    ASSERT_EQ(Tag(0, 4, "City"), 0);
    Pull();
    ASSERT_EQ(MergeState.oversetBoxes.size(), 1u);
}

TEST_F(TextPull, InOutputPreparationAnOversetStoryIsAProblemOfItsPageSet) {
    UseData("k1,A long city name that does not fit into the small frame at all and goes on and on,1\r\n");
    // The tables must be allocated before a page set and a spread copy can be appended.
    // FreeMergeTables at the end is their counterpart, because the fixture's destructor does not
    // free them.
    ASSERT_EQ(AllocMergeTables(0), 0);
    MergeState.spreadsPerRecord = 1;
    VNCVPageSet set{};
    // The page set holds two record places, both -1.
    set.recordNumbers = new std::vector<int32_t>(2, -1);
    ASSERT_TRUE(AppendPageSet(set));
    VNCVSpreadCopy copy{};
    ASSERT_TRUE(AppendSpreadCopy(copy));
    MergeState.outputState = 1;
    MergeState.recordCount = 1;
    MergeState.pageRangeLast = 10;
    MergeState.duplicationMode = 1;
    MergeState.copies = 1;
    MergeState.recordMode = 2;
    Open(u"XXXX", 14);
    // The data file's only key is k1, yet the link keyed "1" is filled: with recordMode 2 in
    // output preparation the key is taken as a copy number.
    ASSERT_EQ(Tag(0, 4, "City", "1"), 0);  // copy 1 of the output unit
    Pull();
    EXPECT_EQ(Utf8().substr(0, 6), "A long");
    EXPECT_EQ(MergeState.pageSets.entries[0].figures[0], 1);  // the page set's overset count
    FreeMergeTables(0);
}

TEST_F(TextPull, ABadReferenceStopsInTheCorvaneModeAndOnlyFlagsInTheVendoraMode) {
    UseData(kRows);
    Open(u"XXXX YYYY");
    ASSERT_EQ(Tag(0, 4, "Nope"), 0);
    ASSERT_EQ(Tag(5, 4, "City"), 0);
    Pull();
    // Only the lowest bit of the stop word is tested, so other bits may be set as well. The
    // missing-data text goes in before the walk stops, which is why the first link reads "bad
    // tag".
    EXPECT_EQ(stop_ & 1, 1);
    EXPECT_EQ(MergeState.jobResult, -6029);
    EXPECT_EQ(Utf8(), "bad tag YYYY");  // the walk stopped before the next link
    ASSERT_EQ(datatest::Alerts().size(), 1u);

    datatest::ClearShown();
    ResetMergeState();
    MergeState.mergeDataFlag = 1;
    MergeState.recordMode = 1;
    // The mode is changed before Open and Tag, so both links belong to mode 1 and the pull in that
    // mode does not skip them. The reset above has also cleared the -6029 of the first half.
    MergeModuleMode = 1;
    Open(u"XXXX YYYY");
    ASSERT_EQ(Tag(0, 4, "Nope"), 0);
    ASSERT_EQ(Tag(5, 4, "City"), 0);
    Pull();
    EXPECT_EQ(stop_, 0);
    EXPECT_EQ(MergeState.vendoraLookupFailed, 1);
    EXPECT_EQ(MergeState.badReferenceCount, 1);
    EXPECT_EQ(MergeState.jobResult, 0);
    EXPECT_EQ(Utf8(), "bad tag Paris");
    EXPECT_TRUE(datatest::Alerts().empty());
}

TEST_F(TextPull, UnderAutomationABadReferenceIsLoggedNotShownAndStillStops) {
    UseData(kRows);
    const std::filesystem::path log = own / "job.log";
    // The log path has to be set before the pull, since the message goes to that file when
    // automation is on. The matching dispose call comes at the end of the test.
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    BusJobFlags.automation = 1;
    Open(u"XXXX YYYY");
    ASSERT_EQ(Tag(0, 4, "Nope"), 0);
    ASSERT_EQ(Tag(5, 4, "City"), 0);
    Pull();
    EXPECT_EQ(stop_ & 1, 1);
    EXPECT_EQ(MergeState.jobResult, -6029);
    EXPECT_TRUE(datatest::Alerts().empty());
    const std::string logged = datatest::ReadText(log);
    // The search is for a short part of the message, so the rest of the logged line may vary.
    EXPECT_NE(logged.find("does not have"), std::string::npos) << logged;  // the text of alert 196
    DisposeLogFilePath();
}

TEST_F(TextPull, AFatalSourceErrorStopsTheWalkAlsoForALinkWithARule) {
    const std::filesystem::path database = own / "people.db";
    bustest::MakeSqliteDatabase(database, "CREATE TABLE people (key TEXT, name TEXT);"
                                          "INSERT INTO people VALUES ('k', 'Ann');");
    auto* definition = static_cast<RecordDefinition*>(NewPtrClear(sizeof(RecordDefinition)));
    InitNewRecordDefinition(definition);
    Set(definition->name, "People");
    Set(definition->odbcDataSourceName, database.string());
    definition->dataAccessMode = kAccessSqlModule;
    // Both records live on the stack and the definition only points at them, so they must outlast
    // the pull. Disposing of the definition later frees its own block and leaves these two alone.
    ExtractionRecord good{}, broken{};
    Set(good.name, "Good");
    good.sqlFragment.on = 1;
    Set(good.sqlFragment.text, "SELECT name FROM people WHERE key = <SEARCH_KEY>");
    Set(broken.name, "Broken");
    broken.sqlFragment.on = 1;
    // The query names a table that the database does not have, so it fails at the source itself
    // and not for want of a matching row.
    Set(broken.sqlFragment.text, "SELECT nothing FROM nowhere");
    definition->extractionRecords[0] = &broken;
    definition->extractionRecords[1] = &good;
    DataSource* source = nullptr;
    int16_t sourceStatus = -1;
    ASSERT_EQ(GetRecord(definition, 1, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, nullptr), 0);
    ASSERT_NE(source, nullptr);

    AppPrefs().rulesOn = 1;  // the rules module answers 0 and leaves the value empty
    // The rule would answer 0 if it were asked, so a pull that went on to it would not fail there.
    // Only the empty list of 2005 calls shows that the source error ended the link first.
    ScriptedAnswer passed;
    passed.result = 0;
    ASSERT_TRUE(rules_->SetAnswer(2005, passed));
    Open(u"XXXX YYYY");
    PMString keys[4];
    FillTagDataKeyNames(keys, 0);
    dbLinkRec link{};
    datatagtest::SetPStr(link.key, "k");
    datatagtest::SetPStr(link.extractionRecord, "Broken");
    datatagtest::SetPStr(link.rule, "Check");
    void* block = nullptr;
    ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    ASSERT_EQ(manager->ApplyDataTag(Model().get(), keys, block, 0, 4), 0);
    ASSERT_EQ(Tag(5, 4, "Good", "k"), 0);
    VNCVPullStoryCallback pull(0, 0, PMString(), nullptr, nullptr, nullptr, definition, source, sourceStatus,
                               nullptr, 0);
    InterfacePtr<ITextModel> model = Model();
    int32_t start = 0, length = model->TotalLength() - 1;
    int16_t stop = 0;
    pull.ProcessStory(model.get(), &start, &length, frame_, &stop);
    EXPECT_EQ(stop & 1, 1);
    EXPECT_EQ(Utf8(), "XXXX YYYY");  // nothing inserted, and the walk ended before the next link
    EXPECT_TRUE(CallsOf(rules_.get(), 2005).empty());  // the rule was not asked
    // The source was opened through this definition, so the sources are shut down before the
    // definition is disposed of.
    ShutdownDataSources(0);
    DisposePtr(definition);
}

TEST_F(TextPull, RuleActionsSendTheirSelectorsToTheRulesModule) {
    UseData(kRows);
    AppPrefs().rulesOn = 1;
    // The rule answers three actions (10, 11, 33) and one other.
    ScriptedAnswer answer;
    answer.result = 0;
    // The block is a 2-byte count followed by four entries of 2054 bytes, each starting with a
    // 2-byte code. That makes 2 + 4 * 2054 = 8218 bytes, with the fourth code at 2 + 3 * 2054 =
    // 6164.
    std::vector<uint8_t> actions(2 + 4 * 2054, 0);
    const int16_t codes[] = {10, 11, 33, 7};
    const int16_t count = 4;
    std::memcpy(actions.data(), &count, 2);
    for (int i = 0; i < 4; ++i) std::memcpy(actions.data() + 2 + i * 2054, &codes[i], 2);
    answer.writes.push_back({Target::kBehindRecord, 152, 0, actions});
    ASSERT_TRUE(rules_->SetAnswer(2005, answer));
    Open(u"XXXX");
    PMString keys[4];
    FillTagDataKeyNames(keys, 0);
    dbLinkRec link{};
    datatagtest::SetPStr(link.key, "k");
    datatagtest::SetPStr(link.extractionRecord, "City");
    datatagtest::SetPStr(link.rule, "Shout");
    void* block = nullptr;
    ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    ASSERT_EQ(manager->ApplyDataTag(Model().get(), keys, block, 0, 4), 0);
    Pull();
    std::vector<int32_t> sent;
    for (const auto& call : rules_->Calls())  // 2031: the mode entered at start-up
        if (call.selector >= 2020 && call.selector != 2031) sent.push_back(call.selector);
    // The selectors come in the order of the actions: 10 sends 2023, 11 sends 2022 and 33 sends
    // 2037. Code 7 sends none from 2020 up and does not stop the walk.
    EXPECT_EQ(sent, (std::vector<int32_t>{2023, 2022, 2037}));
    EXPECT_EQ(stop_, 0);
}

TEST_F(TextPull, TheMissingLinkQuestionIsAskedOncePerRunAndItsAnswerKept) {
    UseData(kRows);
    AddLink("Gone", "city", [](ExtractionRecord& r) { r.nodata = 2; });
    MergeState.currentRecord = 1;
    AppPrefs().askOnMissingLink = 1;
    // This starts a new run and forgets any earlier answer. Both links below are unfillable, but
    // the script answers a single dialog, so the second link must reuse the first answer.
    BeginMissingLinkQuestion(1);
    hosttest::LoadUIScript(R"([ { "dialog": 280, "do": [ { "press": "0x1B9DC3" } ] } ])");
    Open(u"XXXX and YYYY");
    ASSERT_EQ(Tag(0, 4, "Gone"), 0);
    ASSERT_EQ(Tag(9, 4, "Gone"), 0);
    Pull();
    EXPECT_EQ(Utf8(), "<Link deleted> and <Link deleted>");
    // Two links and one opening show that the answer was kept. An unscripted second dialog would
    // also turn up in the check that follows.
    EXPECT_EQ(DialogsOpened(), 1);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");

    // Keep, in a new run; a run that does not ask removes.
    BeginMissingLinkQuestion(1);
    hosttest::LoadUIScript(R"([ { "dialog": 280, "do": [ { "press": "0x1B9DC1" } ] } ])");
    Open(u"XXXX");
    ASSERT_EQ(Tag(0, 4, "Gone"), 0);
    Pull();
    EXPECT_EQ(Utf8(), "XXXX");
    // Return answers the default button, Remove.
    BeginMissingLinkQuestion(1);
    hosttest::LoadUIScript(R"([ { "dialog": 280, "do": [ { "key": "return" } ] } ])");
    Open(u"XXXX?");
    ASSERT_EQ(Tag(0, 4, "Gone"), 0);
    Pull();
    EXPECT_EQ(Utf8(), "?");
    // Without the preference the run removes without asking.
    AppPrefs().askOnMissingLink = 0;
    BeginMissingLinkQuestion(1);
    // The dialogs opened earlier in this test must be out of the event log, or the zero checked
    // below would count them too.
    datatest::ClearShown();
    Open(u"XXXX.");
    ASSERT_EQ(Tag(0, 4, "Gone"), 0);
    Pull();
    EXPECT_EQ(Utf8(), ".");
    EXPECT_EQ(DialogsOpened(), 0);
    BeginMissingLinkQuestion(0);
    Open(u"XXXX!");
    ASSERT_EQ(Tag(0, 4, "Gone"), 0);
    Pull();
    EXPECT_EQ(Utf8(), "!");
}

}  // namespace

// A bar-code keyword's symbol text is set in the bar-code font from the
// link's second character on; a link without the keyword keeps its font.
TEST_F(TextPull, ABarcodeKeywordSetsTheSymbolInTheBarcodeFontFromTheSecondCharacter) {
    UseData("k1,Paris,12345\r\n");
    // The extraction record stores the keyword as displayed text and not as its string key, so the
    // key is translated before it goes into dataFormatName.
    PMString keyword("0x1B9D00kVNCVKeywordLinksBarcodeKVTPostnetKeywordStringKey", PMString::kTranslateDuringCall);
    keyword.Translate();
    AddLink("Post", "zip", [&](ExtractionRecord& r) { Set(r.dataFormatName, keyword.GetUTF8String()); });
    Open(u"Zip XXXX and YYYY.");
    ASSERT_EQ(Tag(4, 4, "Post"), 0);
    ASSERT_EQ(Tag(13, 4, "City"), 0);
    EXPECT_EQ(Pull(), 0);
    EXPECT_EQ(EngineStatus, 0);
    const std::string post = TagAt(4);
    // TagAt returns "start+length", so the number behind the plus is the length of the symbol
    // text. The test reads it there because encoding makes it differ from the five digits of the
    // zip.
    const int32_t length = std::stoi(post.substr(post.find('+') + 1));
    ASSERT_GT(length, 2);
    InterfacePtr<ITextFontUtils> fonts(GetExecutionContextSession(), IID_ITEXTFONTUTILS);
    PMString family;
    ASSERT_TRUE(fonts->GetFontFamilyOfRange(story_, 5, length - 1, &family, nullptr));
    EXPECT_EQ(family.GetUTF8String(), "KVTBarCode2D-Regular");
    PMString first, city;
    ASSERT_TRUE(fonts->GetFontFamilyOfRange(story_, 4, 0, &first, nullptr));
    EXPECT_NE(first.GetUTF8String(), "KVTBarCode2D-Regular");
    // " and " has 5 characters, so the second link starts 5 behind the end of the first, at 4 +
    // length + 5. Its font must equal that of the symbol's first character, which shows that the
    // bar-code font did not spread either way.
    const std::string cityTag = TagAt(4 + length + 5);
    ASSERT_TRUE(fonts->GetFontFamilyOfRange(story_, 4 + length + 5, 5, &city, nullptr)) << cityTag;
    EXPECT_EQ(city, first);
}

// A link in a frame beside the pages reports the pasteboard side it lies on
// in place of a page.
TEST_F(TextPull, ALinkBesideThePagesReportsThePasteboardSideAsItsPage) {
    UseData(kRows);
    InstallMergeReportHooks();
    MergeState.reportFlag = 1;
    const uint8_t document[] = {3, 'D', 'o', 'c'};
    ASSERT_EQ(ReportHooks().selectDocumentReport(document), 0);
    std::string layout = pulltest::OneFrame(u"Old 75");
    const std::string onPage = "\"bounds\": [0, 0, 400, ";
    // Stops the test if OneFrame writes its bounds differently, since the replacement below would
    // otherwise have nothing to work on.
    ASSERT_NE(layout.find(onPage), std::string::npos);
    // The frame now runs from -500 to -100 across, entirely left of a page that begins at 0. The
    // height that follows in the string is kept.
    layout.replace(layout.find(onPage), onPage.size(), "\"bounds\": [-500, 0, -100, ");
    doc_.reset();
    doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{layout});
    frame_ = doc_->Item(0);
    story_ = datatagtest::StoryOfFrame(frame_);
    ASSERT_EQ(Tag(0, 3, "Zip"), 0);
    MergeState.currentRecord = 0;
    Pull();
    ASSERT_EQ(CountReportEntries(), 1);
    ReportEntryView view{};
    uint8_t found = 0;
    ASSERT_EQ(GetReportEntry(0, &view, &found, 0), 0);
    PMString left("0x1B9E00kVNCVLeftPasteboardString");
    left.Translate();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.pageName + 1), view.pageName[0]),
              left.GetPlatformString());
    ReportHooks().freeAllReports();
    MergeState.reportFlag = 0;
    // The fixture does not reset the report hooks, so a test that installs them takes them out
    // again itself.
    ResetReportHooks();
}

// The pull into the merge report's own lists: one entry per link, with the
// link's names, its old and new texts and the value it took.
TEST_F(TextPull, TheMergeReportKeepsOneEntryPerLink) {
    UseData(kRows);
    InstallMergeReportHooks();
    MergeState.reportFlag = 1;
    // The first byte is the length, 8 for "Doc.indd"; it has to be changed along with the
    // characters.
    const uint8_t document[] = {8, 'D', 'o', 'c', '.', 'i', 'n', 'd', 'd'};
    ASSERT_EQ(ReportHooks().selectDocumentReport(document), 0);
    Open(u"Old 75");
    ASSERT_EQ(Tag(0, 3, "Zip"), 0);
    ASSERT_EQ(Tag(4, 2, "Zip"), 0);
    MergeState.currentRecord = 0;  // "k1,Paris,75"
    Pull();
    EXPECT_EQ(Utf8(), "75 75");
    // The second link already showed 75, yet it gets an entry as well. The two entries differ in
    // changeStatus: 1 for the replaced text, 0 for the unchanged one.
    ASSERT_EQ(CountReportEntries(), 2);
    ReportEntryView view{};
    uint8_t found = 0;
    ASSERT_EQ(GetReportEntry(0, &view, &found, 0), 0);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(view.changeStatus, 1);
    EXPECT_EQ(view.kind, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.linkName + 1), view.linkName[0]), "Zip");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.dataText), view.dataTextLength), "75");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.itemText), view.itemTextLength), "75");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.documentName + 1), view.documentName[0]), "Doc.indd");
    EXPECT_EQ(view.pageName[0] > 0, true);
    ASSERT_EQ(GetReportEntry(1, &view, &found, 0), 0);
    EXPECT_EQ(view.changeStatus, 0);  // it already showed the value
    EXPECT_GT(view.textOrder[1], 0);
    // Freeing the reports must also make hasReportEntries answer false, or later pulls would go on
    // gathering entries.
    ReportHooks().freeAllReports();
    EXPECT_FALSE(PullSeams().hasReportEntries());
    MergeState.reportFlag = 0;
    ResetReportHooks();
    ResetPullSeams();
}

// The unassigned keys of the merge report: the data file's keys in index
// order that no entry names (letter case ignored), or the "none" text.
TEST_F(TextPull, TheUnassignedKeysAreTheDataKeysNoEntryNames) {
    UseData(kRows);
    InstallMergeReportHooks();
    MergeState.reportFlag = 1;
    AppPrefs().reportType = 1;
    AppPrefs().reportUnassignedKeys = 1;
    AppPrefs().showProgress = 0;
    AppPrefs().reportWriteBOM = 0;
    const std::filesystem::path path = own / "keys.txt";
    const std::string title = PMString("0x1B9E00kVNCVReportTitleUnassignedKeys", PMString::kTranslateDuringCall)
                                  .GetPlatformString();
    const std::string none = PMString("0x1B9E00kVNCVDefaultNoneString", PMString::kTranslateDuringCall)
                                 .GetPlatformString();
    // Runs one report from start to end: names the given keys in entries, writes the exception
    // list to the file and returns what follows the section's title.
    auto run = [&](std::vector<std::string> keys) {
        const uint8_t document[] = {3, 'D', 'o', 'c'};
        EXPECT_EQ(ReportHooks().selectDocumentReport(document), 0);
        for (const std::string& key : keys) {
            dbLinkRec link{};
            link.key[0] = static_cast<uint8_t>(key.size());
            std::memcpy(link.key + 1, key.data(), key.size());
            EXPECT_EQ(AddTextReportEntry(&link, 0, ReportEntryTexts{}, 0, nullptr, 0, 0, nullptr, 0, 0, 0), 0);
        }
        // Opening the report asks where to save, so the scripted answer has to be loaded first.
        hosttest::LoadUIScript(R"([ { "choose": "save", "file": ")" + path.string() + R"(" } ])");
        int16_t cancelled = 0;
        EXPECT_EQ(ReportHooks().openMergeReport(&cancelled), 0);
        EXPECT_EQ(ReportHooks().writeExceptionList(), 0);
        ReportHooks().closeReportFile();
        ReportHooks().freeAllReports();
        std::ifstream in(path, std::ios::binary);
        std::stringstream read;
        read << in.rdbuf();
        const std::string text = read.str();
        const std::size_t at = text.find(title);
        // When the title is missing the whole file is returned, so the failed comparison prints
        // what was written.
        return at == std::string::npos ? text : text.substr(at + title.size());
    };
    // "K2" matches k2 in spite of its capital, so k1 and k3 are left, in the order of the data.
    // The next call names all three keys and gets the "none" text in their place.
    EXPECT_EQ(run({"K2"}), "\r\n\r\nk1\r\nk3\r\n");
    EXPECT_EQ(run({"k3", "k1", "k2"}), "\r\n\r\n" + none + "\r\n");
    MergeState.reportFlag = 0;
    ResetReportHooks();
    ResetPullSeams();
}
