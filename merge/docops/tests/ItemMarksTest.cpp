// The item marks and data blocks: the pdfImportOptions text, the PDF page
// number of a frame, the pass-thru and variable marks, the document blocks
// and the image module's two questions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "IAdornmentList.h"
#include "ICommandProcessor.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHome.h"
#include "StandInControl.h"
#include "TestHost.h"
#include "bus/ModuleCodes.h"
#include "core/ActiveModeWord.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "docops/marks/ItemMarks.h"
#include "docops/marks/PdfImportOptions.h"
#include "docops/marks/PdfPageNumbers.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"

namespace {

using Bytes = std::vector<uint8_t>;

template <class T>
InterfacePtr<T> Session() {
    return InterfacePtr<T>(GetExecutionContextSession(), T::kDefaultIID);
}

InterfacePtr<ICommandProcessor> Processor() {
    return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
}

// The item's block of `key` in the owner's store; `found` false when absent.
Bytes ReadBlock(const UIDRef& item, uint32_t key, bool* found = nullptr, int16_t owner = 0,
                int16_t level = kItemLevel) {
    void* block = nullptr;
    int32_t length = 0;
    // A block that is present but empty gives the same empty Bytes as a missing one, so a test
    // that needs the difference has to pass found.
    const bool present = GetItemAttachedData(item, level, key, &block, &length, owner) == 1;
    if (found) *found = present;
    Bytes bytes;
    if (block) {
        bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
        // The block handed out belongs to the caller, who has to dispose of it once the bytes are
        // copied.
        DisposePtr(block);
    }
    return bytes;
}

// Goes straight to the store, so no adornment is added. The block passes to the store and is not
// disposed of here. An empty vector still makes a block, of length 0, which is how a test sets up
// one that is present but empty.
void WriteBlock(const UIDRef& item, uint32_t key, const Bytes& bytes, int16_t owner = 0) {
    void* block = NewPtr(static_cast<uint32_t>(bytes.size()));
    // The data pointer of an empty vector may be null, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, key, block, static_cast<int32_t>(bytes.size()), owner), 1);
}

// No terminating zero is added, since the stored texts are compared by their exact length.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

bool HasAdornment(const UIDRef& item, ClassID cls) {
    InterfacePtr<IAdornmentList> list(InstantiateAs<IAdornmentList>(item));
    return list && list->HasAdornment(cls);
}

// Steps are numbered from 0, so the step count taken before an action is the index of the step it
// adds.
std::string StepName(IDataBase* db, int32_t index) {
    return Processor()->GetUndoStepName(db, index).GetUTF8String();
}

class ItemMarks : public ::testing::Test {
protected:
    // These values are global and can be changed by a test, so each test starts from the same
    // ones: mode 0, and 3 and 1, the same numbers the tests expect as default crop and page. The
    // body runs after the members are built, so the host is already up when the preferences are
    // set.
    ItemMarks() {
        ActiveModeWord = 0;
        AppPrefs().pdfPageNumberMode = 3;
        AppPrefs().pdfPageNumber = 1;
    }
    // The host comes first because the document needs it and has to be destroyed before it.
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{2};
};

// ---- the pdfImportOptions text ---------------------------------------------

TEST(PdfImportOptions, TheWriterIsCompactWithItsKeysInOrder) {
    std::string text;
    // The arguments are page, crop and transparency. The version is written as a string, which
    // matters because the reader turns down the number 2.
    WritePdfImportOptions(3, 1, 1, &text);
    EXPECT_EQ(text,
              "{\"pdfImportOptions\":{\"version\":\"2\",\"pageNumber\":3,\"cropTo\":1,\"transparentBackground\":true}}");
    // A negative page is written as it stands, and a transparency of 0 becomes false.
    WritePdfImportOptions(-2, 0, 0, &text);
    EXPECT_EQ(text,
              "{\"pdfImportOptions\":{\"version\":\"2\",\"pageNumber\":-2,\"cropTo\":0,\"transparentBackground\":false}}");
}

TEST(PdfImportOptions, OnlyVersionTwoIsReadAndMissingMembersKeepTheCallersValues) {
    // Each row gives a text and the values expected after reading it. A transparentBackground of
    // the wrong type, here 1, reads as 0, while a pageNumber given as a string or a cropTo of 2.5
    // leaves the caller's value. A text cut off before its closing braces changes nothing, even
    // though its page number was complete.
    const struct {
        const char* text;
        int32_t page, crop;
        int16_t transparent;
    } cases[] = {
        {R"({"pdfImportOptions":{"version":"2","pageNumber":4,"cropTo":2,"transparentBackground":true}})", 4, 2, 1},
        {R"({"pdfImportOptions":{"version":"2","pageNumber":4,"cropTo":2,"transparentBackground":false}})", 4, 2, 0},
        {R"( { "pdfImportOptions" : { "cropTo" : 5 , "version" : "2" } } )", 9, 5, 7},
        {R"({"pdfImportOptions":{"version":"2","transparentBackground":1}})", 9, 8, 0},
        {R"({"pdfImportOptions":{"version":"2","pageNumber":"4","cropTo":2.5}})", 9, 8, 7},
        {R"({"pdfImportOptions":{"version":"1","pageNumber":4,"cropTo":2,"transparentBackground":true}})", 9, 8, 7},
        {R"({"pdfImportOptions":{"version":2,"pageNumber":4}})", 9, 8, 7},
        {R"({"pdfImportOptions":{"pageNumber":4}})", 9, 8, 7},
        {R"({"pdfImportOptions":{"version":"2","pageNumber":4)", 9, 8, 7},
        {R"({"other":{"version":"2","pageNumber":4}})", 9, 8, 7},
        {R"([1,2])", 9, 8, 7},
        {"", 9, 8, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // 9, 8 and 7 appear as values in none of the texts, so one that survives shows that its
        // member was not written.
        int32_t page = 9, crop = 8;
        int16_t transparent = 7;
        ReadPdfImportOptions(std::string(c.text), &page, &crop, &transparent);
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(crop, c.crop);
        EXPECT_EQ(transparent, c.transparent);
    }
}

TEST(PdfImportOptions, WhatIsWrittenReadsBack) {
    std::string text;
    WritePdfImportOptions(12, 4, 0, &text);
    // The start values differ from the written 12, 4 and 0, so a reader that did nothing would
    // fail.
    int32_t page = 0, crop = 0;
    int16_t transparent = 1;
    ReadPdfImportOptions(text, &page, &crop, &transparent);
    EXPECT_EQ(page, 12);
    EXPECT_EQ(crop, 4);
    EXPECT_EQ(transparent, 0);
}

// ---- reading a frame's page number ----------------------------------------------

TEST_F(ItemMarks, AFramesPageNumberComesFromItsJsonElseItsOlderBlockElseNone) {
    const UIDRef item = doc.Item(0);
    int32_t page = 0, crop = 0;
    // The 9 is no real answer, so the check for 0 below shows that the call itself set json.
    int16_t transparent = 0, json = 9;
    // Neither block: -1 with the defaults.
    EXPECT_EQ(GetFramePdfPageNumber(item, &page, &crop, &transparent, &json), -1);
    // The outputs are filled even when the answer is -1, so a caller has usable values without any
    // block.
    EXPECT_EQ(page, 1);
    EXPECT_EQ(crop, 3);
    EXPECT_EQ(transparent, 1);
    EXPECT_EQ(json, 0);
    // A 4-byte older block of 7 (native order): page 7, the defaults, no JSON.
    const int32_t seven = 7;
    Bytes native(4);
    std::memcpy(native.data(), &seven, 4);
    // Pins the byte order: the number is stored with its lowest byte first.
    EXPECT_EQ(native, (Bytes{7, 0, 0, 0}));
    WriteBlock(item, kAttachedPdfPageValue, native);
    json = 9;
    // A block of four bytes is taken as a bare number, so 7, 0, 0, 0 reads as page 7. The answer
    // turns from -1 to 0 because a block was found.
    EXPECT_EQ(GetFramePdfPageNumber(item, &page, &crop, &transparent, &json), 0);
    EXPECT_EQ(page, 7);
    EXPECT_EQ(crop, 3);
    EXPECT_EQ(transparent, 1);
    EXPECT_EQ(json, 0);
    // A longer older block is JSON.
    WriteBlock(item, kAttachedPdfPageValue,
               Text(R"({"pdfImportOptions":{"version":"2","pageNumber":5,"transparentBackground":false}})"));
    // This text has no cropTo, so crop comes back as the default 3 while the page and the
    // transparency come from the block.
    EXPECT_EQ(GetFramePdfPageNumber(item, &page, &crop, &transparent, &json), 0);
    EXPECT_EQ(page, 5);
    EXPECT_EQ(crop, 3);
    EXPECT_EQ(transparent, 0);
    EXPECT_EQ(json, 1);
    // The JSON block goes first.
    WriteBlock(item, kAttachedPdfPageText,
               Text(R"({"pdfImportOptions":{"version":"2","pageNumber":2,"cropTo":6,"transparentBackground":true}})"));
    // Both blocks are there now, with page 2 in this one and page 5 in the older one.
    EXPECT_EQ(GetFramePdfPageNumber(item, &page, &crop, &transparent, &json), 0);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(crop, 6);
    EXPECT_EQ(transparent, 1);
    EXPECT_EQ(json, 1);
    // An empty JSON block: 0 with page 1 and the defaults.
    WriteBlock(item, kAttachedPdfPageText, {});
    // The empty block still counts as found: the older block with its page 5 is not used instead,
    // and json is 0 because no options were read.
    EXPECT_EQ(GetFramePdfPageNumber(item, &page, &crop, &transparent, &json), 0);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(crop, 3);
    EXPECT_EQ(transparent, 1);
    EXPECT_EQ(json, 0);
    // The invalid item reads nothing.
    EXPECT_EQ(GetFramePdfPageNumber(UIDRef::gNull, &page, &crop, &transparent, nullptr), -1);
    // A null item is answered like the invalid one, and the json pointer may be null in both
    // calls.
    EXPECT_EQ(GetItemPdfPageNumber(nullptr, &page, &crop, &transparent, nullptr), -1);
}

// ---- setting and removing it ------------------------------------------------------

TEST_F(ItemMarks, SettingOnlyThePageKeepsTheStoredCropAndTransparencyOrTheDefaults) {
    const UIDRef fresh = doc.Item(0);
    // Null crop and transparency mean that the stored ones are kept. A fresh item has none, so
    // crop 3 and true are written.
    SetPdfPageNumber(fresh, 4, nullptr, nullptr);
    EXPECT_EQ(ReadBlock(fresh, kAttachedPdfPageText),
              Text(R"({"pdfImportOptions":{"version":"2","pageNumber":4,"cropTo":3,"transparentBackground":true}})"));
    EXPECT_TRUE(HasAdornment(fresh, kPdfPageNumberAdornment));

    const int32_t crop = 2;
    const int16_t clear = 0;
    SetPdfPageNumber(fresh, 5, &crop, &clear);
    // Changed to 1 so that the sources can be told apart: the crop has to stay at the stored 2,
    // neither the preference's 1 nor the earlier default 3.
    AppPrefs().pdfPageNumberMode = 1;
    SetPdfPageNumber(fresh, 6, nullptr, nullptr);
    EXPECT_EQ(ReadBlock(fresh, kAttachedPdfPageText),
              Text(R"({"pdfImportOptions":{"version":"2","pageNumber":6,"cropTo":2,"transparentBackground":false}})"));
    bool found = true;
    ReadBlock(fresh, kAttachedPdfPageValue, &found);
    EXPECT_FALSE(found) << "no older block is made where none was";
}

TEST_F(ItemMarks, AnOlderBlockIsRewrittenAsTheBarePageNumberInOneUndoStep) {
    const UIDRef item = doc.Item(1);
    // An older block in its JSON form, with crop 5 and transparency off, both different from the
    // defaults.
    const Bytes older =
        Text(R"({"pdfImportOptions":{"version":"2","pageNumber":2,"cropTo":5,"transparentBackground":false}})");
    WriteBlock(item, kAttachedPdfPageValue, older);
    const int32_t before = Processor()->GetUndoStepCount(doc.DB());
    int32_t result = 9;
    const UIDRef ref = item;
    const int32_t page = 8;
    // The crop and transparency pointers are null, so both values are carried over from the older
    // block into the new text, while the older block itself shrinks to four bytes holding 8.
    EXPECT_EQ(HandleSetPdfPageNumberRequest(&ref, &page, nullptr, nullptr, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBlock(item, kAttachedPdfPageValue), (Bytes{8, 0, 0, 0}));
    EXPECT_EQ(ReadBlock(item, kAttachedPdfPageText),
              Text(R"({"pdfImportOptions":{"version":"2","pageNumber":8,"cropTo":5,"transparentBackground":false}})"));
    // The new text, the rewritten older block and the adornment share one step, so a single undo
    // has to take back all three.
    ASSERT_EQ(Processor()->GetUndoStepCount(doc.DB()), before + 1);
    EXPECT_EQ(StepName(doc.DB(), before), "0x1B9D00kVNCVSetPDFPageNumberMenuKey");
    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    bool found = true;
    ReadBlock(item, kAttachedPdfPageText, &found);
    EXPECT_FALSE(found);
    EXPECT_FALSE(HasAdornment(item, kPdfPageNumberAdornment));
    EXPECT_EQ(ReadBlock(item, kAttachedPdfPageValue), older);
}

TEST_F(ItemMarks, TheRequestAnswersZeroEvenForAnInvalidItem) {
    const int32_t page = 3;
    // Starts at 9 so that a 0 shows the handler wrote it.
    int32_t result = 9;
    const UIDRef none = UIDRef::gNull;
    const int32_t before = Processor()->GetUndoStepCount(doc.DB());
    EXPECT_EQ(HandleSetPdfPageNumberRequest(&none, &page, nullptr, nullptr, &result), 0);
    EXPECT_EQ(result, 0);
    result = 9;
    EXPECT_EQ(HandleSetPdfPageNumberRequest(nullptr, nullptr, nullptr, nullptr, &result), 0);
    EXPECT_EQ(result, 0);
    // A request without an item to work on must leave no undo step behind.
    EXPECT_EQ(Processor()->GetUndoStepCount(doc.DB()), before);
}

TEST_F(ItemMarks, RemovingThePageNumberTakesBothBlocksAndTheAdornment) {
    const UIDRef item = doc.Item(0);
    // The older block is written by hand, because setting a page does not create one and the
    // removal has to be shown for both.
    WriteBlock(item, kAttachedPdfPageValue, {3, 0, 0, 0});
    SetPdfPageNumber(item, 3, nullptr, nullptr);
    ASSERT_TRUE(HasAdornment(item, kPdfPageNumberAdornment));
    // Counted after the setup, so that the one step expected below is the removal's.
    const int32_t before = Processor()->GetUndoStepCount(doc.DB());
    RemovePdfPageNumber(item);
    bool text = true, value = true;
    ReadBlock(item, kAttachedPdfPageText, &text);
    ReadBlock(item, kAttachedPdfPageValue, &value);
    EXPECT_FALSE(text);
    EXPECT_FALSE(value);
    EXPECT_FALSE(HasAdornment(item, kPdfPageNumberAdornment));
    ASSERT_EQ(Processor()->GetUndoStepCount(doc.DB()), before + 1);
    EXPECT_EQ(StepName(doc.DB(), before), "0x1B9D00kVNCVRemovePDFPageNumberMenuKey");
}

// ---- the marks ----------------------------------------------------------------------

TEST_F(ItemMarks, TogglingAMarkTwiceLeavesNoBlockNoAdornmentInTwoNamedSteps) {
    // One row per mark, so both kinds go through the same checks. The last two texts are the names
    // of the undo steps for setting and clearing the mark.
    const struct {
        const char* name;
        void (*toggle)(const UIDRef&);
        int16_t (*has)(const UIDRef&);
        uint32_t key;
        ClassID adornment;
        const char* mark;
        const char* unmark;
    } marks[] = {
        {"pass-thru", ToggleImagePassThru, HasPassThruMark, kAttachedPassThruImage, ClassID{0xE2C15},
         "0x1B9D00kVNCVMarkImageAsPassThruMenuKey", "0x1B9D00kVNCVUnMarkImageAsPassThruMenuKey"},
        {"variable", ToggleVariableItem, IsVariableItem, kAttachedVariableItem, ClassID{0xE2C0B},
         "0x1B9D00kVNCVMarkAsVariableMenuKey", "0x1B9D00kVNCVUnMarkAsVariableMenuKey"},
    };
    for (const auto& m : marks) {
        SCOPED_TRACE(m.name);
        const UIDRef item = doc.Item(0);
        // The rows share the item and its undo history, so the count is taken afresh for each row.
        const int32_t before = Processor()->GetUndoStepCount(doc.DB());
        EXPECT_EQ(m.has(item), 0);
        m.toggle(item);
        EXPECT_EQ(m.has(item), 1);
        // The bytes are zero: the presence of the block makes the mark, not its value.
        EXPECT_EQ(ReadBlock(item, m.key), (Bytes{0, 0, 0, 0}));
        EXPECT_TRUE(HasAdornment(item, m.adornment));
        m.toggle(item);
        EXPECT_EQ(m.has(item), 0);
        bool found = true;
        ReadBlock(item, m.key, &found);
        EXPECT_FALSE(found);
        EXPECT_FALSE(HasAdornment(item, m.adornment));
        ASSERT_EQ(Processor()->GetUndoStepCount(doc.DB()), before + 2);
        EXPECT_EQ(StepName(doc.DB(), before), m.mark);
        EXPECT_EQ(StepName(doc.DB(), before + 1), m.unmark);
        EXPECT_EQ(m.has(doc.Item(1)), 0);
        EXPECT_EQ(m.has(UIDRef::gNull), 0);
    }
}

TEST_F(ItemMarks, MarksAreReadFromTheActiveModesStore) {
    const UIDRef item = doc.Item(0);
    // Written to store 1 while the active mode is 0, so the mark has to stay unseen until the mode
    // changes.
    WriteBlock(item, kAttachedPassThruImage, {0, 0, 0, 0}, 1);
    EXPECT_EQ(HasPassThruMark(item), 0);
    ActiveModeWord = 1;
    EXPECT_EQ(HasPassThruMark(item), 1);
    // Put back here because tests that do not use the ItemMarks fixture do not reset it.
    ActiveModeWord = 0;
}

TEST_F(ItemMarks, WithoutTheImageModuleNeitherQuestionFindsAnything) {
    EXPECT_EQ(IsPassThruImage(doc.Item(0)), 0);
    // This is the same -1018 that the next test finds preset in a request; here nothing answered
    // to replace it.
    EXPECT_EQ(GetItemPdfPageInfo(doc.Item(0)), -1018);
}

TEST(PassThruImage, IsTheImageModulesFirstAnswerForTheItem) {
    bustest::BusTestHost host{{"OutsideFrameTagging"}};
    hosttest::DocumentFixture doc(2);
    auto images = bustest::BusTestHost::Control(IID_IFRAMETAGGINGMODULE);
    ASSERT_TRUE(images);
    const UIDRef item = doc.Item(1);
    EXPECT_EQ(IsPassThruImage(item), 0) << "the module leaves the cleared answer";
    // The 7 shows that the value is handed on as it is, not turned into 0 or 1.
    for (int16_t first : {int16_t{1}, int16_t{0}, int16_t{7}}) {
        SCOPED_TRACE(first);
        standin::ScriptedAnswer answer;
        answer.result = 0;
        // Has the module write the value at offset 0 behind argument 2, the answer variable that
        // is checked as cleared at the end of the loop.
        answer.writes.push_back(standin::Write(standin::Target::kBehindArg, 2, 0, first));
        ASSERT_TRUE(images->SetAnswer(1352, answer));
        // Drops the calls made earlier, so the list holds this round's request alone.
        images->ClearCalls();
        EXPECT_EQ(IsPassThruImage(item), first);
        const auto calls = images->Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].selector, 1352);
        EXPECT_EQ(calls[0].preset, -1018);
        EXPECT_EQ(calls[0].BehindArg<UIDRef>(1), item) << "asked about this item";
        EXPECT_EQ(calls[0].BehindArg<int16_t>(2), 0) << "the answer values start cleared";
    }
}

// ---- the document blocks ---------------------------------------------------------

TEST_F(ItemMarks, NotesAndInfoTextRoundTripThroughSaveAndReopen) {
    const UIDRef docRef = doc.Doc();
    uint8_t notes[kItemNotesSize];
    // Without a stored block the answer is 1, and it is 1 as well when there is no buffer to fill.
    EXPECT_EQ(ReadItemNotes(&docRef, notes), 1);
    EXPECT_EQ(ReadItemNotes(&docRef, nullptr), 1);
    PMString text;
    EXPECT_EQ(ReadItemInfoText(&docRef, &text), 1);

    // Columns 3, rows 2, choice 1, options 1 and 0, four bytes carried along.
    uint8_t written[kItemNotesSize] = {};
    // The fields lie at offsets 0, 4, 8, 12, 14 and 16: three 4-byte numbers, two 2-byte options
    // and the four carried bytes, 20 in all. The byte list below spells out the same layout.
    const int32_t columns = 3, rows = 2, choice = 1;
    const int16_t first = 1, second = 0;
    std::memcpy(written, &columns, 4);
    std::memcpy(written + 4, &rows, 4);
    std::memcpy(written + 8, &choice, 4);
    std::memcpy(written + 12, &first, 2);
    std::memcpy(written + 14, &second, 2);
    std::memcpy(written + 16, "\x01\x02\x03\x04", 4);
    EXPECT_EQ(WriteItemNotes(&docRef, written), 0);
    // Native (little-endian) order, as stored documents hold it.
    EXPECT_EQ(ReadBlock(docRef, kAttachedNotes, nullptr, 0, kDocumentLevel),
              (Bytes{3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4}));
    // The literal is split after BC because a hex escape takes in every hex digit that follows,
    // and the f of the next part is one. The u umlaut is the two bytes C3 BC in UTF-8, and the
    // block holds them unchanged.
    EXPECT_EQ(WriteItemInfoText(&docRef, PMString::FromUTF8("Pr\xC3\xBC" "fung")), 0);
    EXPECT_EQ(ReadBlock(docRef, kAttachedInfoText, nullptr, 0, kDocumentLevel), Text("Pr\xC3\xBC" "fung"));

    InterfacePtr<IDocumentUtils> utils = Session<IDocumentUtils>();
    const auto folder = hosttest::TestHome::Current() / "marks";
    std::filesystem::create_directories(folder);
    const IDFile file((folder / "blocks.indd").string());
    {
        // The handler is let go at the end of this block, before the fixture gives up the
        // document.
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc.Doc()));
        ASSERT_TRUE(handler);
        ASSERT_EQ(handler->SaveAs(doc.Doc(), file, 0), 0);
        ASSERT_EQ(handler->Close(doc.Doc(), 0, false, IDocFileHandler::kCloseWithoutSaving), 0);
    }
    // The document was closed above, so the fixture has to let go of it before its own teardown.
    doc.Release();
    UIDRef reopened;
    utils->OpenDocument(file, 0, false, &reopened);
    ASSERT_TRUE(reopened.GetDataBase());
    // Starts as zeros, so a read that filled nothing would not match the written bytes.
    uint8_t back[kItemNotesSize] = {};
    EXPECT_EQ(ReadItemNotes(&reopened, back), 0);
    EXPECT_EQ(0, std::memcmp(back, written, kItemNotesSize));
    EXPECT_EQ(ReadItemInfoText(&reopened, &text), 0);
    EXPECT_EQ(text.GetUTF8String(), "Pr\xC3\xBC" "fung");

    // An empty text is stored as an empty block and reads back empty.
    EXPECT_EQ(WriteItemInfoText(&reopened, PMString()), 0);
    bool found = false;
    EXPECT_TRUE(ReadBlock(reopened, kAttachedInfoText, &found, 0, kDocumentLevel).empty());
    EXPECT_TRUE(found);
    // Filled with x first, so that an empty text afterwards shows the read replaced it.
    text = PMString::FromUTF8("x");
    EXPECT_EQ(ReadItemInfoText(&reopened, &text), 0);
    EXPECT_TRUE(text.GetUTF8String().empty());
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(reopened));
    // This document was opened by the test and not by the fixture, so the test closes it.
    handler->Close(reopened, 0, false, IDocFileHandler::kCloseWithoutSaving);
}

}  // namespace
