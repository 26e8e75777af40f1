// The frame pull: which route an item takes, the file route's missing,
// damaged and wrong-page outcomes, asset collection, items already pulled,
// and picture reuse through the placed-picture cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "engine/frames/BarcodeTextFrame.h"
#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "IClassIDData.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ITextFontUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "bus/ModuleCodes.h"
#include "core/PrefsSeam.h"
#include "core/tests/BarcodeTagBlock.h"
#include "core/tests/LinkedCorvane.h"
#include "IScriptFacade.h"
#include "FourCharCode.h"
#include "SessionHelpers.h"
#include "engine/bus/out/AddOnCalls.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "IGeometry.h"
#include "docops/clones/PreflightTables.h"
#include "docops/items/FrameTextEdits.h"
#include "docops/suites/IVNCVSuiteFrame.h"
#include "docops/tests/SuiteTestSupport.h"
#include "docops/items/FramesAndStories.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/frames/FrameAssetUses.h"
#include "engine/frames/FramePlacementSeam.h"
#include "engine/walk/FirstOnLinkTracker.h"
#include "engine/frames/VNCVPullFrameCallback.h"
#include "engine/state/records/OpenPullRecordSource.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/records/MergeTablesLifetime.h"
#include "docops/marks/ControlBoxes.h"
#include "links/AttachedData.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"
#include "engine/run/ReportHooksSeam.h"
#include "engine/text/PullSeams.h"
#include "reports/mergereport/MergeReportLists.h"
#include "reports/mergereport/ReportHookInstall.h"
#include "records//settings/MergeModuleMode.h"
#include "records/tests/LinkDataSupport.h"
#include "tests/SymbolTextDecoding.h"
#include "records/sources/LinkValues.h"
#include "reports/assets/AssetList.h"
#include "reports/assets/AssetUseList.h"

namespace {

namespace fs = std::filesystem;
using recordtest::P;
using recordtest::Set;

std::string FixtureText(const char* name) {
    std::ifstream in(std::string(ENGINE_FIXTURE_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the placing calls were asked to do.
struct Placed {
    std::vector<std::string> files;
    std::vector<UID> frames;  // where each file went
    std::vector<std::string> messages;
    std::vector<std::string> groups;
    int16_t answer = 0;
};
Placed* placed = nullptr;

int16_t FakePlace(const UIDRef& frame, const IDFile& file, int16_t, bool, int32_t, int32_t, int16_t, int16_t,
                  int16_t) {
    placed->files.push_back(file.GetPath());
    placed->frames.push_back(frame.GetUID());
    return placed->answer;
}
void FakeMessage(const UIDRef&, const PMString& text, int32_t) { placed->messages.push_back(text.GetUTF8String()); }
int32_t FakeGroup(const UIDRef&, int32_t, const IDFile& file, const PMString&, const uint8_t*, const ExtractionRecord*,
                  int32_t* added) {
    placed->groups.push_back(file.GetPath());
    if (added) *added = 0;
    return placed->answer;
}

class PullFrames : public linktest::LinkData {
protected:
    // The plug-in linked into the test, so that its questions are the ones
    // the test answers.
    PullFrames() : PullFrames(mergetest::LinkedCorvane()) {}
    explicit PullFrames(host::HostOptions options) : LinkData(std::move(options)) {
        ResetMergeState();
        savedPrefs = AppPrefs();
        AppPrefs().markMissingPictures = 0;
        AppPrefs().askOnPlaceFailure = 0;
        AppPrefs().rulesOn = 0;
        pictures = work / "pictures";
        fs::create_directories(pictures);
        fs::copy_file(fs::path(ENGINE_FIXTURE_DIR) / "frame-picture.png", pictures / "a.png");
        UseData("k1,a.png,75\r\nk2,missing.png,20\r\nk3,,30\r\n");
        RecordDefinition* d = Current();
        d->pictureSearch.enable = 1;
        std::snprintf(d->pictureSearch.searchPath, sizeof d->pictureSearch.searchPath, "%s", pictures.c_str());
        AddLink("Picture", "city");
        Entry("Picture")->type = 1;
        AddLink("Article", "city");
        Entry("Article")->type = 2;
        AddLink("Group", "city");
        Entry("Group")->type = 3;
        EXPECT_EQ(GetRecord(Current(), 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, dataPath.c_str()), 0);
        MergeState.mergeDataFlag = 1;
        MergeState.recordMode = 1;
        placed = &calls;
        FramePlacement().placeGraphicFile = FakePlace;
        FramePlacement().showMessageInFrame = FakeMessage;
        FramePlacement().placeFileInFrame = FakeGroup;
        EngineStatus = 0;
    }
    ~PullFrames() override {
        ResetFramePlacement();
        placed = nullptr;
        ClearFrameAssetUses();
        ClearAssetList();
        EndAssetUseList(0);
        PlacedPictureOptions() = PlacedPictureJobOptions{};
        ClearPlacedPictureCache();
        if (MergeState.pulledItemList) delete MergeState.pulledItemList;
        MergeState.pulledItemList = nullptr;
        ResetMergeState();
        AppPrefs() = savedPrefs;
        EngineStatus = 0;
    }

    ExtractionRecord* Entry(const std::string& link) {
        RecordDefinition* d = Current();
        for (int32_t i = 0; i < kMaxExtractionRecords && d->extractionRecords[i]; ++i)
            if (recordtest::Str(d->extractionRecords[i]->name) == link) return d->extractionRecords[i];
        ADD_FAILURE() << "no link " << link;
        return nullptr;
    }

    static void Link(const UIDRef& item, const std::string& record, const std::string& style = "") {
        dbLinkRec link{};
        Set(link.extractionRecord, record);
        Set(link.styleRecord, style);
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode),
                  1);
    }

    // Pulls record `record` (from 0) into one item; the callback's outcome.
    struct Pulled {
        int16_t placeResult = -1;
        std::string newFileName;
        int16_t stop = 0;
    };
    Pulled Pull(UIDRef item, int32_t record = 0) {
        MergeState.currentRecord = record;
        VNCVPullFrameCallback callback(0, 1, PMString("title"), 2, nullptr, &MergeState.keepPromptingFiles,
                                       &MergeState.keepPromptingArticles, Current(), source, sourceStatus, nullptr,
                                       0);
        EXPECT_EQ(callback.GetStatus(), 0);
        Pulled out;
        EXPECT_EQ(callback.ProcessFrame(item, &out.stop), 0);
        out.placeResult = callback.GetPlaceResult();
        out.newFileName = callback.GetNewFileName().GetUTF8String();
        return out;
    }

    // The key of the link stored on the item.
    static std::string StoredKey(const UIDRef& item) {
        void* block = nullptr;
        int32_t length = 0;
        if (GetItemAttachedData(item, kItemLevel, kAttachedVarLink, &block, &length, MergeModuleMode) != 1 || !block)
            return "<no link>";
        dbLinkRec link{};
        link.auxKey = NewHandle(0);
        const int16_t decoded = DecodeVarLinkRecAndFree(block, true, &link, 0);
        if (link.auxKey) DisposeHandle(link.auxKey);
        if (decoded != 0) return "<undecodable>";
        return std::string(reinterpret_cast<const char*>(link.key + 1), link.key[0]);
    }
    static void KeyedLink(const UIDRef& item, const std::string& record, const std::string& key) {
        dbLinkRec link{};
        Set(link.extractionRecord, record);
        Set(link.key, key);
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode),
                  1);
    }

    static std::string FrameText(const UIDRef& frame) {
        UIDRef storyRef;
        GetStoryOfFrame(&storyRef, frame, 0, nullptr);
        InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(storyRef));
        if (!story) return "<no story>";
        std::u16string units;
        for (int32_t i = 0; i + 1 < story->TotalLength(); ++i) units.push_back(story->GetChar(i));
        return PMString(std::u16string_view(units), PMString::kNoTranslate).GetUTF8String();
    }
    static int32_t RunConvert(const UIDRef& item) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kConvertToTextFrameCmdBoss));
        cmd->SetItemList(UIDList(item));
        return CmdUtils::ProcessCommand(cmd);
    }
    static void SetFrameText(const UIDRef& frame, const char* text) {
        ReplaceFrameText(frame, PMString(text, PMString::kNoTranslate));
    }
    static bool IsTextFrame(const UIDRef& item) {
        InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
        return types && types->IsTextFrame(item);
    }

    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{FixtureText("pull-frames.json")}};
    fs::path pictures;
    DataSource* source = nullptr;
    int16_t sourceStatus = 0;
    Placed calls;
    VNCVAppPrefsRec savedPrefs;
};

TEST_F(PullFrames, AnEmptyItemBecomesATextFrameAndAGraphicFramePlacesTheFile) {
    const UIDRef empty = doc.Item(0);
    ASSERT_FALSE(IsTextFrame(empty));
    Link(empty, "City");
    EXPECT_EQ(Pull(empty).placeResult, 0);
    EXPECT_TRUE(IsTextFrame(empty));
    EXPECT_EQ(FrameText(empty), "a.png");
    EXPECT_TRUE(calls.files.empty());

    const UIDRef graphic = doc.Item(1);
    Link(graphic, "City");
    const Pulled pulled = Pull(graphic);
    EXPECT_EQ(pulled.placeResult, 0);
    ASSERT_EQ(calls.files.size(), 1u);
    EXPECT_EQ(fs::path(calls.files[0]).filename(), "a.png");
    EXPECT_EQ(fs::path(pulled.newFileName).filename(), "a.png");
    EXPECT_FALSE(IsTextFrame(graphic));
}

// A frame's value that names another link takes that link's value, in the
// text a frame is given and in the file a frame places.
TEST_F(PullFrames, AValueNamingAnotherLinkGetsThatLinksValue) {
    ShutdownDataSources(0);
    UseData("k1,at <$Zip> \\<$Zip\\>,75\r\nk2,<$Zip>.png,a\r\nk3,at <$Nothing> <$Zip>,9\r\n", "placeholders.csv");
    ASSERT_EQ(GetRecord(Current(), 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, dataPath.c_str()), 0);
    const UIDRef empty = doc.Item(0);
    Link(empty, "City");
    EXPECT_EQ(Pull(empty).placeResult, 0);
    EXPECT_EQ(FrameText(empty), "at 75 <$Zip>");

    const UIDRef graphic = doc.Item(1);
    Link(graphic, "City");
    EXPECT_EQ(Pull(graphic, 1).placeResult, 0);
    ASSERT_EQ(calls.files.size(), 1u);
    EXPECT_EQ(fs::path(calls.files[0]).filename(), "a.png");

    // One that cannot be filled leaves the value as it came, and the merge goes on.
    EXPECT_EQ(Pull(empty, 2).placeResult, 0);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(FrameText(empty), "at <$Nothing> <$Zip>");
}

// An article placed in a text frame has its own placeholders filled from
// the record; one that cannot be filled stays as written.
TEST_F(PullFrames, AnArticlesPlaceholdersAreFilledFromTheRecord) {
    ShutdownDataSources(0);
    enginetest::Spit((pictures / "art.txt").string(), "Zip <$Zip>, <$Nothing>");
    UseData("k1,art.txt,75\r\n", "articles.csv");
    ASSERT_EQ(GetRecord(Current(), 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, dataPath.c_str()), 0);
    const UIDRef text = doc.Item(2);
    Link(text, "Article");
    EXPECT_EQ(Pull(text).placeResult, 0);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(FrameText(text), "Zip 75, <$Nothing>");
}

TEST_F(PullFrames, ATextFrameLinkedToAnItemGroupTakesTheFileRoute) {
    const UIDRef text = doc.Item(2);
    Link(text, "Group");
    Pull(text);
    ASSERT_EQ(calls.groups.size(), 1u);
    EXPECT_EQ(fs::path(calls.groups[0]).filename(), "a.png");
    EXPECT_EQ(FrameText(text), "old text");
    // The same frame linked to a text field takes the text route.
    Link(text, "City");
    Pull(text);
    EXPECT_EQ(FrameText(text), "a.png");
    EXPECT_EQ(calls.groups.size(), 1u);
}

TEST_F(PullFrames, AFailedItemGroupStopsTheMerge) {
    calls.answer = 7;
    const UIDRef text = doc.Item(2);
    Link(text, "Group");
    const Pulled pulled = Pull(text);
    EXPECT_EQ(pulled.placeResult, kPlaceGroupFailed);
    EXPECT_EQ(pulled.stop, 1);
    EXPECT_EQ(MergeState.jobResult, kGroupImportJobResult);
}

TEST_F(PullFrames, MissingDamagedAndWrongPageFilesMarkTheFrame) {
    AppPrefs().markMissingPictures = 1;
    const UIDRef graphic = doc.Item(1);
    Link(graphic, "Picture");
    // Row 2 names a file that is nowhere.
    Pulled missing = Pull(graphic, 1);
    EXPECT_EQ(missing.placeResult, kPlaceFileMissing);
    ASSERT_EQ(calls.messages.size(), 1u);
    EXPECT_EQ(calls.messages[0], "<MISSING!> missing.png");

    // In a text frame the marker becomes its text.
    const UIDRef text = doc.Item(2);
    Link(text, "Article");
    EXPECT_EQ(Pull(text, 1).placeResult, kPlaceFileMissing);
    EXPECT_EQ(FrameText(text), "<MISSING!> missing.png");

    calls.answer = kPlaceFileDamaged;
    const Pulled damaged = Pull(graphic, 0);
    EXPECT_EQ(damaged.placeResult, kPlaceFileDamaged);
    ASSERT_EQ(calls.messages.size(), 2u);
    EXPECT_EQ(calls.messages[1], "<DAMAGED!> " + damaged.newFileName);
    EXPECT_EQ(fs::path(damaged.newFileName).filename(), "a.png");

    // A page the file lacks marks the frame even with markers off.
    AppPrefs().markMissingPictures = 0;
    calls.answer = kPlacePageDiffers;
    const Pulled page = Pull(graphic, 0);
    EXPECT_EQ(page.placeResult, kPlacePageDiffers);
    ASSERT_EQ(calls.messages.size(), 3u);
    EXPECT_NE(calls.messages[2].find(page.newFileName), std::string::npos) << calls.messages[2];
    // Without markers a missing file leaves the frame alone.
    calls.answer = 0;
    EXPECT_EQ(Pull(graphic, 1).placeResult, kPlaceFileMissing);
    EXPECT_EQ(calls.messages.size(), 3u);
}

TEST_F(PullFrames, AnEmptyReplacementFileNameBecomesQuestionMarks) {
    AppPrefs().markMissingPictures = 1;
    Entry("Picture")->missingasset = 3;
    const UIDRef graphic = doc.Item(1);
    Link(graphic, "Picture");
    EXPECT_EQ(Pull(graphic, 1).placeResult, kPlaceFileMissing);
    ASSERT_EQ(calls.messages.size(), 1u);
    EXPECT_EQ(calls.messages[0], "<MISSING!> ???");
    // A replacement that exists is placed instead.
    std::snprintf(Entry("Picture")->missingassetstring, sizeof Entry("Picture")->missingassetstring, "a.png");
    EXPECT_EQ(Pull(graphic, 1).placeResult, 0);
    ASSERT_EQ(calls.files.size(), 1u);
    EXPECT_EQ(fs::path(calls.files[0]).filename(), "a.png");
}

TEST_F(PullFrames, APictureBesideTheDataFileIsFoundThroughTheRecordsLabelPath) {
    // Only the label folder can find it: no picture search of the
    // definition, no document folder, no global folders.
    Current()->pictureSearch.enable = 0;
    AppPrefs().searchDocumentFolder = 0;
    std::memset(AppPrefs().searchPaths, 0, sizeof AppPrefs().searchPaths);
    const fs::path beside = fs::path(dataPath).parent_path() / "a.png";
    fs::copy_file(pictures / "a.png", beside);
    DataSource* fetched = nullptr;
    int16_t fetchedStatus = -1;
    ASSERT_EQ(GetRecord(Current(), 0, 0, 0, &fetched, &fetchedStatus, nullptr, nullptr, 0, nullptr), 0);
    ASSERT_EQ(fetched, source);
    EXPECT_EQ(std::string(EngineWork.currentDataFilePath), dataPath);

    const UIDRef graphic = doc.Item(1);
    Link(graphic, "Picture");
    AppPrefs().searchRecordLabelFolder = 1;
    EXPECT_EQ(Pull(graphic, 0).placeResult, 0);
    ASSERT_EQ(calls.files.size(), 1u);
    EXPECT_EQ(fs::path(calls.files[0]), fs::canonical(beside));

    // Switched off, the same name is found nowhere (in a new job: the job's
    // asset list would answer from the first search).
    ClearAssetList();
    AppPrefs().searchRecordLabelFolder = 0;
    EXPECT_EQ(Pull(graphic, 0).placeResult, kPlaceFileMissing);
    EXPECT_EQ(calls.files.size(), 1u);
}

// With rules on and no rules module, a pull of record after record asks
// for no rule block: no module answers an item's rule query, and a link
// without a rule asks nothing either.
TEST_F(PullFrames, WithoutARulesModuleNoRecordMakesARuleBlock) {
    AppPrefs().rulesOn = 1;
    const UIDRef graphic = doc.Item(1);
    Link(graphic, "Picture");
    const UIDRef text = doc.Item(0);
    Link(text, "City");
    const int32_t made = RuleBlocksMade();
    for (int32_t record = 0; record < 3; ++record) {
        Pull(graphic, record);
        Pull(text, record);
    }
    EXPECT_EQ(RuleBlocksMade(), made);
    ASSERT_FALSE(calls.files.empty());  // the pulls did their work
    EXPECT_EQ(fs::path(calls.files[0]).filename(), "a.png");
}

// Blocks a lease gives back serve the next lease, the results cleared of
// what the last answer wrote; a lease taken while the others hold theirs
// (a pull inside a pull, or the frame and the text pull of one pass) gets
// a block of its own.
TEST(RuleBlockLeases, AreKeptForTheNextLeaseAndClearedOfWhatAnAnswerWrote) {
    {
        RuleBlockLease first, nested;
        uint8_t* one = first.Results();
        uint8_t* two = nested.Results();
        ASSERT_NE(one, nullptr);
        ASSERT_NE(two, nullptr);
        EXPECT_NE(one, two);
        EXPECT_NE(first.Actions(), nested.Actions());
        for (uint8_t* block : {one, two}) {
            const int16_t count = 2;  // an answer of two entries
            std::memcpy(block, &count, sizeof count);
            std::memset(block + 2, 0x5A, 2 * 2054);
        }
    }
    const int32_t made = RuleBlocksMade();
    for (int32_t round = 0; round < 3; ++round) {
        RuleBlockLease first, nested;
        for (uint8_t* block : {first.Results(), nested.Results()}) {
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(std::all_of(block, block + kRuleBlockSize, [](uint8_t b) { return b == 0; })) << round;
        }
        ASSERT_NE(first.Actions(), nullptr);
        ASSERT_NE(nested.Actions(), nullptr);
    }
    EXPECT_EQ(RuleBlocksMade(), made);
}

// While an output job runs, the pulls of record after record take the
// source the first one opened, until the data file changes; outside a job
// every pull opens it.
TEST_F(PullFrames, AnOutputJobOpensItsRecordSourceOnceUntilTheDataFileChanges) {
    const auto open = [] {
        RecordDefinition* definition = nullptr;
        DataSource* opened = nullptr;
        int16_t status = -1, encoding = 0;
        PStr255 label{};
        EXPECT_TRUE(OpenPullRecordSource(true, &definition, &opened, &status, &encoding, label)) << EngineStatus;
        EXPECT_NE(definition, nullptr);
        return opened;
    };
    MergeState.outputState = 2;  // a job runs
    const int32_t before = PullSourceOpens();
    DataSource* first = open();
    ASSERT_NE(first, nullptr);
    int32_t records = 0;
    EXPECT_EQ(GetRecordCount(first, 1, &records, 0), 0);
    EXPECT_EQ(records, 3);
    for (int32_t record = 0; record < 4; ++record) EXPECT_EQ(open(), first);
    EXPECT_EQ(PullSourceOpens(), before + 1);
    // The data file rewritten (another size): opened again, its index rebuilt.
    enginetest::Spit(dataPath, "k1,a.png,75\r\nk2,missing.png,20\r\nk3,,30\r\nk4,a.png,40\r\n");
    DataSource* rewritten = open();
    ASSERT_NE(rewritten, nullptr);
    EXPECT_EQ(PullSourceOpens(), before + 2);
    EXPECT_EQ(GetRecordCount(rewritten, 1, &records, 0), 0);
    EXPECT_EQ(records, 4);
    open();
    EXPECT_EQ(PullSourceOpens(), before + 2);

    MergeState.outputState = 0;
    ForgetKeptPullSource();
    open();
    open();
    EXPECT_EQ(PullSourceOpens(), before + 4);
    EXPECT_EQ(EngineStatus, 0);
}

TEST_F(PullFrames, ItemsAlreadyPulledAreSkipped) {
    const UIDRef graphic = doc.Item(1);
    Link(graphic, "City");
    MergeState.pulledItemList = new UIDList(doc.DB());
    MergeState.pulledItemList->Append(graphic.GetUID());
    Pull(graphic);
    EXPECT_TRUE(calls.files.empty());
}

TEST_F(PullFrames, CollectingAssetsPlacesNothingButRecordsEveryResolvedFile) {
    uint8_t outOfMemory = 0;
    ASSERT_EQ(BeginAssetUseList(&outOfMemory, 0), 0);
    AppPrefs().askOnPlaceFailure = 1;
    MergeState.keepPromptingFiles = 1;
    const UIDRef graphic = doc.Item(1);
    Link(graphic, "City");
    Pull(graphic, 0);
    Pull(graphic, 0);
    Pull(graphic, 1);  // missing: no question either
    EXPECT_TRUE(calls.files.empty());
    EXPECT_TRUE(calls.messages.empty());
    const std::vector<FrameAssetUses>& uses = GetFrameAssetUses();
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].item, graphic.GetUID());
    ASSERT_GE(uses[0].uses.size(), 1u);
    EXPECT_EQ(uses[0].uses[0].useCount, 2);
    EXPECT_GE(uses[0].uses[0].assetIndex, 0);
}

TEST_F(PullFrames, EqualFramesOnOtherRecordPagesReuseOnePlacement) {
    ResetFramePlacement();  // the real placing
    PlacedPictureOptions().reusePlacedPictures = 1;
    PlacedPictureOptions().matchPlacementGeometry = 1;
    const UIDRef first = doc.Item(1);
    const UIDRef second = doc.Item(4);
    Link(first, "City");
    Link(second, "City");
    EXPECT_EQ(Pull(first).placeResult, 0);
    EXPECT_EQ(Pull(second).placeResult, 0);
    EXPECT_EQ(PlacedPictureCache().size(), 1);
    int32_t index = -1;
    int16_t isNew = -1;
    ASSERT_EQ(GetItemMergeInfo(first, &index, &isNew), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(isNew, 1);
    ASSERT_EQ(GetItemMergeInfo(second, &index, &isNew), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(isNew, 0);
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    EXPECT_TRUE(types->IsEmptyFrame(second)) << "the reused frame gets nothing placed";
    EXPECT_FALSE(types->IsEmptyFrame(first));
}

}  // namespace

namespace {

int16_t missingLinkAnswer = 0;
int16_t missingLinkInUse = 0;
int16_t FakeMissingLink(int16_t* answer, const uint8_t*, const uint8_t*) {
    if (missingLinkInUse) *answer = missingLinkAnswer;
    return missingLinkInUse;
}
int32_t insertedItems = 0;
void FakeInserted(int32_t count) { insertedItems += count; }
int32_t FakeGroupOfTwo(const UIDRef&, int32_t, const IDFile& file, const PMString&, const uint8_t*,
                       const ExtractionRecord*, int32_t* added) {
    placed->groups.push_back(file.GetPath());
    if (added) *added = 2;
    return 0;
}

TEST_F(PullFrames, AnEmptyFieldLeavesDeletesOrMarksTheFrameByItsLink) {
    FramePlacement().askMissingLinkAction = FakeMissingLink;
    AddLink("Keep", "city", 1);
    AddLink("Gone", "city", 2);
    struct Case {
        int row;
        const char* link;
        int16_t inUse, answer;
        bool exists;
        const char* text;
    } const cases[] = {
        {1, "Keep", 0, 0, true, "old text"},       // nodata 1: the frame keeps its content
        {2, "Gone", 0, 0, false, nullptr},         // the choice is not in use: deleted
        {3, "Gone", 1, 2, false, nullptr},         // remove
        {4, "Gone", 1, 1, true, "old text"},       // keep
        {5, "Gone", 1, 3, true, "<Link deleted>"},  // replace
    };
    for (const Case& c : cases) {
        const UIDRef frame = doc.AddItem();
        ASSERT_EQ(RunConvert(frame), 0);
        SetFrameText(frame, "old text");
        Link(frame, c.link);
        missingLinkInUse = c.inUse;
        missingLinkAnswer = c.answer;
        Pull(frame, 2);  // "k3,,30": no city
        EXPECT_EQ(frame.ExistsInDB(), c.exists) << "row " << c.row;
        if (c.exists && c.text) {
            EXPECT_EQ(FrameText(frame), c.text) << "row " << c.row;
        }
    }
}

TEST_F(PullFrames, AnItemGroupPlacedAmongTheWalkedItemsRaisesTheWalkersCount) {
    FramePlacement().placeFileInFrame = FakeGroupOfTwo;
    FramePlacement().addWalkerInsertedItems = FakeInserted;
    insertedItems = 0;
    const UIDRef text = doc.Item(2);
    Link(text, "Group");
    Pull(text);
    EXPECT_EQ(insertedItems, 0);
    Entry("Group")->importPosition = 1;
    Pull(text);
    EXPECT_EQ(insertedItems, 2);
    EXPECT_EQ(calls.groups.size(), 2u);
}

TEST_F(PullFrames, ABusJobWithoutAlertsAsksNothingAboutMissingFiles) {
    AppPrefs().askOnPlaceFailure = 1;
    MergeState.keepPromptingFiles = 1;
    BusJobFlags.automation = 1;
    const UIDRef graphic = doc.Item(1);
    Link(graphic, "Picture");
    EXPECT_EQ(Pull(graphic, 1).placeResult, kPlaceFileMissing);
    EXPECT_EQ(MergeState.keepPromptingFiles, 1);
    BusJobFlags = BusJobFlagBytes{};
}

}  // namespace

#include "AttributeBossList.h"
#include "CreateObject.h"
#include "IBoolData.h"
#include "IRealNumberData.h"
#include "ITextAttributeUtils.h"
#include "PersistUtils.h"
#include "docops/text/TextRanges.h"

namespace {

template <class T>
InterfacePtr<T> InEffectAt(const UIDRef& frame, ClassID cls, PMIID iid) {
    UIDRef storyRef;
    GetStoryOfFrame(&storyRef, frame, 0, nullptr);
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    return InterfacePtr<T>(static_cast<T*>(utils->QueryAttributeInEffect(storyRef, 0, cls, iid)));
}
double RealAt(const UIDRef& frame, ClassID cls) {
    InterfacePtr<IRealNumberData> data = InEffectAt<IRealNumberData>(frame, cls, IID_IREALNUMBERDATA);
    return data ? data->Get() : -1;
}
int BoolAt(const UIDRef& frame, ClassID cls) {
    InterfacePtr<IBoolData> data = InEffectAt<IBoolData>(frame, cls, IID_IBOOLDATA);
    return data ? (data->Get() ? 1 : 0) : -1;
}

TEST_F(PullFrames, APriceKeepsTheFirstCharactersSizeShiftAndTrackingWithoutSuperscriptOrUnderline) {
    AddStyle("Price");
    const UIDRef text = doc.Item(2);
    UIDRef storyRef;
    GetStoryOfFrame(&storyRef, text, 0, nullptr);
    InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(storyRef));
    ASSERT_TRUE(story);
    AttributeBossList attributes;
    auto real = [&](ClassID cls, double v) {
        InterfacePtr<IRealNumberData> d(CreateObject2<IRealNumberData>(cls));
        d->Set(v);
        attributes.ApplyAttribute(d.get());
    };
    auto flag = [&](ClassID cls, bool v) {
        InterfacePtr<IBoolData> d(CreateObject2<IBoolData>(cls));
        d->Set(v);
        attributes.ApplyAttribute(d.get());
    };
    real(kTextAttrPointSizeBoss, 20);
    real(kTextAttrBaselineShiftBoss, 3);
    real(kTextAttrTrackingBoss, 50);
    flag(kTextAttrSuperscriptBoss, true);
    flag(kTextAttrUnderlineBoss, true);
    ASSERT_EQ(ApplyTextAttributes(story, 0, 8, attributes), 0);
    Link(text, "City", "Price");
    Pull(text);
    EXPECT_EQ(FrameText(text), "a.png");
    EXPECT_EQ(RealAt(text, kTextAttrPointSizeBoss), 20);
    EXPECT_EQ(RealAt(text, kTextAttrBaselineShiftBoss), 3);
    EXPECT_EQ(RealAt(text, kTextAttrTrackingBoss), 50);
    EXPECT_EQ(BoolAt(text, kTextAttrSuperscriptBoss), 0);
    EXPECT_EQ(BoolAt(text, kTextAttrUnderlineBoss), 0);
}

}  // namespace

namespace {

TEST_F(PullFrames, APlacementThatLeavesTheFrameEmptyIsNeitherCachedNorMarked) {
    PlacedPictureOptions().reusePlacedPictures = 1;
    PlacedPictureOptions().matchPlacementGeometry = 1;
    const UIDRef graphic = doc.Item(1);
    Link(graphic, "City");
    EXPECT_EQ(Pull(graphic).placeResult, 0);  // the fake places nothing
    ASSERT_EQ(calls.files.size(), 1u);
    EXPECT_TRUE(PlacedPictureCache().empty());
    int32_t index = -1;
    int16_t isNew = -1;
    EXPECT_EQ(GetItemMergeInfo(graphic, &index, &isNew), 0);
}

}  // namespace

#include "UIRecord.h"

namespace {

TEST_F(PullFrames, AbortInTheMissingFileQuestionStopsTheMerge) {
    AppPrefs().askOnPlaceFailure = 1;
    MergeState.keepPromptingFiles = 1;
    const UIDRef graphic = doc.Item(1);
    Link(graphic, "Picture");
    hosttest::LoadUIScript(R"([ { "dialog": 306, "do": [ { "key": "escape" } ] } ])");
    const Pulled pulled = Pull(graphic, 1);
    EXPECT_EQ(pulled.stop, 1);
    EXPECT_EQ(pulled.placeResult, 0);
    EXPECT_TRUE(calls.files.empty());
    EXPECT_TRUE(calls.messages.empty()) << "an aborted item gets no marker";
    EXPECT_EQ(MergeState.keepPromptingFiles, 1);
}

TEST_F(PullFrames, NoPromptSilencesLaterMissingFileQuestions) {
    AppPrefs().askOnPlaceFailure = 1;
    MergeState.keepPromptingFiles = 1;
    MergeState.keepPromptingArticles = 1;
    const UIDRef graphic = doc.Item(1);
    Link(graphic, "Picture");
    hosttest::LoadUIScript(R"([ { "dialog": 306, "do": [ { "press": "0x1B9CC2" } ] } ])");
    EXPECT_EQ(Pull(graphic, 1).placeResult, kPlaceFileMissing);
    EXPECT_EQ(MergeState.keepPromptingFiles, 0);
    EXPECT_EQ(MergeState.keepPromptingArticles, 1) << "articles keep their own flag";
    // No further question: an unscripted dialog would be reported.
    EXPECT_EQ(Pull(graphic, 1).placeResult, kPlaceFileMissing);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

TEST_F(PullFrames, NoPromptInTheDamagedFileQuestionSilencesTheOtherFilesQuestion) {
    AppPrefs().askOnPlaceFailure = 1;
    MergeState.keepPromptingFiles = 1;
    MergeState.keepPromptingArticles = 1;
    calls.answer = kPlaceFileDamaged;
    const UIDRef text = doc.Item(2);
    Link(text, "Article");
    Entry("Article")->articleImportFilter = 4;  // placed like a picture
    hosttest::LoadUIScript(R"([ { "dialog": 306, "do": [ { "press": "0x1B9CC2" } ] } ])");
    const Pulled damaged = Pull(text, 0);
    EXPECT_EQ(damaged.placeResult, kPlaceFileDamaged);
    EXPECT_EQ(MergeState.keepPromptingFiles, 0);
    EXPECT_EQ(MergeState.keepPromptingArticles, 1);
    EXPECT_EQ(FrameText(text), "<DAMAGED!> " + damaged.newFileName);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

TEST_F(PullFrames, AChosenFileStandsForItsMissingPathInLaterRecords) {
    AppPrefs().askOnPlaceFailure = 1;
    MergeState.keepPromptingFiles = 1;
    const UIDRef graphic = doc.Item(1);
    const UIDRef other = doc.Item(3);
    Link(graphic, "Picture");
    Link(other, "Picture");
    const std::string chosen = (pictures / "a.png").string();
    hosttest::LoadUIScript(R"([ { "dialog": 306, "do": [ { "press": "0x1B9D16" } ] },
        { "choose": "open", "file": ")" + chosen + R"(" } ])");
    EXPECT_EQ(Pull(graphic, 1).placeResult, 0);
    // The next record with the same missing value asks nothing.
    EXPECT_EQ(Pull(other, 1).placeResult, 0);
    ASSERT_EQ(calls.files.size(), 2u);
    EXPECT_EQ(calls.files[0], chosen);
    EXPECT_EQ(calls.files[1], chosen);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

}  // namespace

// A link that carries a key still takes the current record in an ordinary
// merge: the key does not turn the lookup into a search.
TEST_F(PullFrames, AKeyedLinkTakesTheCurrentRecord) {
    const UIDRef graphic = doc.Item(1);
    dbLinkRec link{};
    Set(link.extractionRecord, "Picture");
    Set(link.key, "k2");
    void* block = nullptr;
    ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
    ASSERT_EQ(SetItemAttachedData(graphic, kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode),
              1);
    const Pulled pulled = Pull(graphic, 0);
    EXPECT_EQ(pulled.placeResult, 0);
    ASSERT_EQ(calls.files.size(), 1u);
    EXPECT_EQ(fs::path(calls.files[0]).filename(), "a.png");
    EXPECT_EQ(EngineStatus, 0);
}

// A first-on link (the link on the page) is left alone in the ordinary
// cycle and counted; in the first-on cycle it takes the key of the link the
// tracker finds in its corner of the page, or "<No Link>", and is filled.
// An ordinary link waits in the first-on cycle.
TEST_F(PullFrames, AFirstOnLinkIsFilledInTheFirstOnCycleWithTheKeyTheTrackerFinds) {
    AddLink("First City", "city");
    ExtractionRecord* firstOn = Entry("First City");
    firstOn->magicKey[0] = 1;  // the link on the page
    firstOn->magicKey[1] = 0;  // its top-left corner
    firstOn->magicKey[2] = 0;  // top to bottom first
    // The tracker's candidates: two ordinary links on page 1, the upper one
    // top-left; page 2 has none.
    KeyedLink(doc.Item(1), "City", "k2");
    KeyedLink(doc.Item(3), "City", "k3");
    const UIDRef text = doc.Item(2);
    const UIDRef alone = doc.Item(4);  // the graphic frame of page 2
    Link(text, "First City");
    Link(alone, "First City");
    MergeState.firstOnTracker = new FirstOnLinkTracker(doc.Doc());

    MergeState.firstOnPass = 0;
    MergeState.firstOnLinkCount = 0;
    Pull(text);
    Pull(alone);
    EXPECT_EQ(MergeState.firstOnLinkCount, 2);
    EXPECT_EQ(FrameText(text), "old text");
    EXPECT_EQ(StoredKey(text), "");
    EXPECT_TRUE(calls.files.empty());

    MergeState.firstOnPass = 1;
    MergeState.firstOnLinkCount = 0;
    Pull(text);
    EXPECT_EQ(StoredKey(text), "k2");
    EXPECT_EQ(FrameText(text), "a.png");
    Pull(alone);
    EXPECT_EQ(StoredKey(alone), "<No Link>");
    ASSERT_EQ(calls.files.size(), 1u);
    EXPECT_EQ(fs::path(calls.files[0]).filename(), "a.png");
    EXPECT_EQ(MergeState.firstOnLinkCount, 2);
    // Linked once the tracker's tables are filled, so that it is no candidate.
    const UIDRef ordinary = doc.Item(0);
    Link(ordinary, "City");
    Pull(ordinary);
    EXPECT_FALSE(IsTextFrame(ordinary)) << "an ordinary link was filled in the first-on cycle";
    EXPECT_EQ(EngineStatus, 0);

    delete MergeState.firstOnTracker;
    MergeState.firstOnTracker = nullptr;
    MergeState.firstOnPass = 0;
}

// A text link with an import filter imports the value into the frame: the
// markup becomes formatting, and the paragraph return the import adds goes.
TEST_F(PullFrames, ATextLinkWithAnImportFilterImportsTheValueIntoTheFrame) {
    UseData("k1,<ct:Bold>bold text,75\r\nk2,<ASCII-MAC><ct:Bold>bold text,20\r\nk3,{\\rtf1 {,30\r\n");
    ASSERT_EQ(GetRecord(Current(), 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, dataPath.c_str()), 0);
    struct Row {
        int n;
        int16_t importFilter;
        int32_t record;
        const char* text;
        int16_t status;
    } const rows[] = {
        {1, 0, 0, "<ct:Bold>bold text", 0},  // no filter: the value as it stands
        {2, 1, 0, "bold text", 0},           // Tagged Text
        {3, 4, 1, "bold text", 0},           // by content: Tagged Text by its header
        {4, 4, 0, "<ct:Bold>bold text", 0},  // by content: without a header, plain text
        {5, 2, 2, "old text", 348},          // RTF the importer refuses: the frame stays
    };
    const UIDRef text = doc.Item(2);
    for (const Row& row : rows) {
        Entry("City")->importFilter = row.importFilter;
        SetFrameText(text, "old text");
        Link(text, "City");
        Pull(text, row.record);
        EXPECT_EQ(FrameText(text), row.text) << "row " << row.n;
        EXPECT_EQ(EngineStatus, row.status) << "row " << row.n;
        EngineStatus = 0;
    }
}

// The pull with the rules module present: an item whose own rule deletes it
// is not processed further.
class PullFramesWithRules : public PullFrames {
protected:
    PullFramesWithRules() : PullFrames(Options()) { AppPrefs().rulesOn = 1; }
    static host::HostOptions Options() {
        host::HostOptions options = hosttest::Only(bustest::OutsidePlugInFolder(), {"OutsideRules"});
        options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
        return options;
    }
    // The item rule query finds a box rule of that name for every item.
    static void BoxRule(const std::string& name) {
        standin::ScriptedAnswer answer;
        answer.result = 0;
        for (std::size_t i = 0; i <= name.size(); ++i) {
            const uint8_t byte = i == 0 ? static_cast<uint8_t>(name.size()) : static_cast<uint8_t>(name[i - 1]);
            answer.writes.push_back(standin::Write(standin::Target::kBehindRecord, 128, 5 + i, byte));
        }
        auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
        ASSERT_TRUE(rules);
        ASSERT_TRUE(rules->SetAnswer(2001, answer));
    }
    static size_t RuleCalls(int32_t selector) {
        auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
        size_t n = 0;
        for (const auto& call : rules->Calls()) n += call.selector == selector ? 1 : 0;
        return n;
    }
};

// With the module present, a box rule answered record after record: the
// blocks are made once at most, not for each record.
TEST_F(PullFramesWithRules, RuleBlocksAreMadeOnceNotForEveryRecord) {
    bustest::BusTestHost::Control(IID_IRULESMODULE)->ClearCalls();
    const UIDRef graphic = doc.Item(1);
    Link(graphic, "Picture");
    BoxRule("Keep Item");
    Pull(graphic, 0);
    const int32_t made = RuleBlocksMade();
    for (int32_t record = 1; record < 4; ++record) Pull(graphic, record);
    EXPECT_EQ(RuleCalls(2006), 4u);
    EXPECT_EQ(RuleBlocksMade(), made);
    bustest::BusTestHost::Control(IID_IRULESMODULE)->ClearCalls();  // the module's record is the process's
}

TEST_F(PullFramesWithRules, AnItemDeletedByItsRulesIsNotProcessedFurther) {
    const UIDRef graphic = doc.Item(1);
    Link(graphic, "Picture");
    // A rule that keeps its item: the file is placed.
    BoxRule("Keep Item");
    EXPECT_EQ(Pull(graphic).placeResult, 0);
    EXPECT_EQ(RuleCalls(2006), 1u);
    ASSERT_EQ(calls.files.size(), 1u);

    BoxRule("Delete Item");
    const Pulled pulled = Pull(graphic);
    EXPECT_EQ(RuleCalls(2006), 2u);
    EXPECT_FALSE(graphic.ExistsInDB()) << "the rule did not delete the item";
    EXPECT_EQ(calls.files.size(), 1u) << "a deleted item was placed into";
    EXPECT_TRUE(calls.messages.empty());
    EXPECT_EQ(pulled.stop, 0);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

// The frame suite's merge of a selection of three items: a first-on link
// waits for a second pass, which takes the key the one tracker of the whole
// selection finds on its page; without a first-on link there is no second
// pass (each pass asks the rules module once for every item).
TEST_F(PullFramesWithRules, MergeFramesRunsASecondPassOnlyForFirstOnLinks) {
    bustest::BusTestHost::Control(IID_IRULESMODULE)->ClearAnswers();  // no item rules
    AddLink("First City", "city");
    ExtractionRecord* firstOn = Entry("First City");
    firstOn->magicKey[0] = 1;  // the link on the page
    firstOn->magicKey[1] = 0;  // its top-left corner
    firstOn->magicKey[2] = 0;  // top to bottom first
    const UIDRef upper = doc.Item(1), text = doc.Item(2), lower = doc.Item(3), alone = doc.Item(4);
    KeyedLink(upper, "City", "k2");
    KeyedLink(lower, "City", "k3");
    InterfacePtr<ISelectionUtils> selection(GetExecutionContextSession(), IID_ISELECTIONUTILS);
    ASSERT_TRUE(selection);
    const auto merge = [&](std::initializer_list<UIDRef> refs) {
        UIDList items(doc.DB());
        for (const UIDRef& item : refs) items.Append(item.GetUID());
        EXPECT_TRUE(selection->SelectPageItems(items, ISelectionUtils::kReplace, 0, 0));
        InterfacePtr<IVNCVSuiteFrame> suite = suitetest::SelectionSuite<IVNCVSuiteFrame>();
        EXPECT_TRUE(suite);
        bustest::BusTestHost::Control(IID_IRULESMODULE)->ClearCalls();
        EXPECT_EQ(suite ? suite->MergeFrames(items, 0, 0) : -1, 0);
        EXPECT_EQ(MergeState.firstOnTracker, nullptr);
        EXPECT_EQ(MergeState.firstOnPass, 0);
        EXPECT_EQ(EngineStatus, 0);
        return RuleCalls(2001);
    };

    Link(alone, "City");
    EXPECT_EQ(merge({upper, lower, alone}), 3u) << "one pass";
    EXPECT_EQ(calls.files.size(), 3u);

    Link(text, "First City");
    Link(alone, "First City");
    EXPECT_EQ(merge({text, upper, alone}), 6u) << "two passes";
    EXPECT_EQ(StoredKey(text), "k2");
    EXPECT_EQ(FrameText(text), "a.png");
    EXPECT_EQ(StoredKey(alone), "<No Link>");
    EXPECT_EQ(StoredKey(upper), "k2") << "an ordinary link keeps its key";
    selection->DeselectAll();
    bustest::BusTestHost::Control(IID_IRULESMODULE)->ClearCalls();
}

// The pull with the item-group plug-in's module present (its recording
// fake), so that item groups go through the real placing and onto the
// merge's clone list.
class PullFramesWithItemGroups : public PullFrames {
protected:
    PullFramesWithItemGroups() : PullFrames(Options()) {
        current = this;
        FramePlacement().placeFileInFrame = InsertGroupThenPlace;
    }
    ~PullFramesWithItemGroups() override {
        current = nullptr;
        MergeState.extraItemList = nullptr;
    }
    static host::HostOptions Options() {
        host::HostOptions options = hosttest::Only(bustest::FakePlugInFolder(), {"FakeTessary"});
        options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
        return options;
    }

    // Does what the item-group plug-in does for an import among the walked
    // items: a new item (linked to the city) goes behind the frame's
    // siblings, and the module answers it as the placed group. Then the
    // merge's own placing runs.
    static int32_t InsertGroupThenPlace(const UIDRef& frame, int32_t placedKind, const IDFile& file,
                                        const PMString& path, const uint8_t* key, const ExtractionRecord* extraction,
                                        int32_t* added) {
        const UIDRef group = current->doc.AddItem();
        InterfacePtr<ICommand> back(CmdUtils::CreateCommand(kSendToBackCmdBoss));
        back->SetItemList(UIDList(group));
        if (CmdUtils::ProcessCommand(back) != 0) return 1;
        Link(group, "City");
        current->inserted.push_back(group.GetUID());
        standin::ScriptedAnswer answer;
        answer.result = 0;
        answer.writes.push_back(
            standin::Write(standin::Target::kBehindArg, 2, sizeof(IDataBase*), group.GetUID().Get()));
        auto tessary = bustest::BusTestHost::Control(IID_ITESSARYMODULE);
        if (!tessary || !tessary->SetAnswer(56, answer)) return 1;
        ResetFramePlacement();
        const int32_t result = FramePlacement().placeFileInFrame(frame, placedKind, file, path, key, extraction, added);
        FramePlacement().placeFileInFrame = InsertGroupThenPlace;
        FramePlacement().placeGraphicFile = FakePlace;
        FramePlacement().showMessageInFrame = FakeMessage;
        return result;
    }
    static UID ParentOf(const UIDRef& item) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
        return node ? node->GetParentUID() : kInvalidUID;
    }
    int32_t Walk() {
        VNCVPullFrameCallback callback(0, 4, PMString("title"), 2, nullptr, &MergeState.keepPromptingFiles,
                                       &MergeState.keepPromptingArticles, Current(), source, sourceStatus, nullptr,
                                       0);
        EXPECT_EQ(callback.GetStatus(), 0);
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
        int32_t items = 0, texts = 0;
        int16_t stop = 0;
        const int32_t result = WalkDocument(document, &callback, nullptr, 0, 0, 0, 0, 0, &items, &texts, &stop, 0);
        EXPECT_EQ(stop, 0);
        return result;
    }

    static PullFramesWithItemGroups* current;
    std::vector<UID> inserted;
};
PullFramesWithItemGroups* PullFramesWithItemGroups::current = nullptr;

// A group imported among the walked items: the walker steps over it where
// it was inserted, so every item it was walking is still visited, and the
// group itself is pulled from the clone list at the walk's end.
TEST_F(PullFramesWithItemGroups, AGroupImportedAmongTheWalkedItemsIsPulledFromTheCloneListAtTheEnd) {
    AppPrefs().walkCloneItems = 1;
    UIDList clones(doc.DB());
    MergeState.extraItemList = &clones;
    Entry("Group")->importPosition = 1;
    const UIDRef frame = doc.Item(3);  // walked first: the frontmost item
    const UIDRef below = doc.Item(2);  // walked after it
    Link(frame, "Group");
    Link(below, "City");
    EXPECT_EQ(Walk(), 0);
    EXPECT_EQ(EngineStatus, 0);

    ASSERT_EQ(inserted.size(), 1u) << "the frame was walked again";
    const UIDRef group(doc.DB(), inserted[0]);
    EXPECT_EQ(ParentOf(group), ParentOf(frame)) << "inserted among the walked items";
    ASSERT_EQ(clones.Length(), 1);
    EXPECT_EQ(clones[0], group.GetUID());
    EXPECT_EQ(FrameText(below), "a.png") << "the item behind the frame was skipped";
    // The group's link takes the file route: its placement is the walk's last.
    ASSERT_EQ(calls.frames, std::vector<UID>{group.GetUID()}) << "the group was not pulled";
    EXPECT_EQ(fs::path(calls.files.back()).filename(), "a.png");
}

// Without the clone pass the group stays as it was placed.
TEST_F(PullFramesWithItemGroups, WithoutTheClonePassTheImportedGroupIsNotPulled) {
    AppPrefs().walkCloneItems = 0;
    UIDList clones(doc.DB());
    MergeState.extraItemList = &clones;
    Entry("Group")->importPosition = 1;
    const UIDRef below = doc.Item(2);
    Link(doc.Item(3), "Group");
    Link(below, "City");
    EXPECT_EQ(Walk(), 0);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(clones.Length(), 1);
    EXPECT_EQ(FrameText(below), "a.png");
    EXPECT_TRUE(calls.frames.empty()) << "the group was pulled in the walk";
}

// A bar-code keyword's symbol text in a text frame is set in the bar-code
// font from its second character on; an ordinary link keeps the font.
TEST_F(PullFrames, ABarcodeKeywordSetsTheFramesSymbolInTheBarcodeFontFromTheSecondCharacter) {
    PMString keyword("0x1B9D00kVNCVKeywordLinksBarcodeKVTPostnetKeywordStringKey", PMString::kTranslateDuringCall);
    keyword.Translate();
    AddLink("Post", "zip");
    Set(Entry("Post")->dataFormatName, keyword.GetUTF8String());
    const UIDRef frame = doc.Item(0);
    Link(frame, "Post");
    EXPECT_EQ(Pull(frame).placeResult, 0);
    ASSERT_TRUE(IsTextFrame(frame));
    UIDRef story;
    GetStoryOfFrame(&story, frame, 0, nullptr);
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    const int32_t length = model->TotalLength() - 1;
    ASSERT_GT(length, 2) << FrameText(frame);
    InterfacePtr<ITextFontUtils> fonts(GetExecutionContextSession(), IID_ITEXTFONTUTILS);
    PMString rest, first;
    ASSERT_TRUE(fonts->GetFontFamilyOfRange(story, 1, length - 1, &rest, nullptr));
    EXPECT_EQ(rest.GetUTF8String(), "KVTBarCode2D-Regular");
    ASSERT_TRUE(fonts->GetFontFamilyOfRange(story, 0, 0, &first, nullptr));
    EXPECT_NE(first.GetUTF8String(), "KVTBarCode2D-Regular");

    const UIDRef plain = doc.Item(1);
    ASSERT_EQ(RunConvert(plain), 0);
    Link(plain, "Zip");
    Pull(plain);
    UIDRef plainStory;
    GetStoryOfFrame(&plainStory, plain, 0, nullptr);
    PMString kept;
    ASSERT_TRUE(fonts->GetFontFamilyOfRange(plainStory, 0, 2, &kept, nullptr)) << FrameText(plain);
    EXPECT_EQ(kept, first);
}

// The pull with the 2-D bar-code plug-in's module present (its recording
// fake until the plug-in answers these calls itself): every text frame is
// a bar-code frame, and the plug-in builds its symbol.
class PullBarcodeFrames : public PullFrames {
protected:
    PullBarcodeFrames() : PullFrames(Options()) {
        AppPrefs().barcodeModulePresent = 1;
        quadrix = bustest::BusTestHost::Control(IID_IQDXMMODULE);
        standin::ScriptedAnswer holds;
        holds.result = 0;
        holds.writes.push_back(standin::Write(standin::Target::kBehindArg, 6, 0, uint8_t{1}));
        EXPECT_TRUE(quadrix->SetAnswer(1330, holds));
    }
    static host::HostOptions Options() {
        host::HostOptions options = hosttest::Only(bustest::FakePlugInFolder(), {"FakeQuadrix"});
        options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
        return options;
    }
    std::vector<standin::RecordedCall> Builds() const {
        std::vector<standin::RecordedCall> builds;
        for (const auto& call : quadrix->Calls())
            if (call.selector == 1334) builds.push_back(call);
        return builds;
    }
    InterfacePtr<standin::IStandInControl> quadrix;
};

TEST_F(PullBarcodeFrames, TheValueGoesToTheBarcodePluginWithTheBuildFlagOfTheMerge) {
    const UIDRef frame = doc.AddItem();
    ASSERT_EQ(RunConvert(frame), 0);
    SetFrameText(frame, "old text");
    Link(frame, "Zip");
    quadrix->ClearCalls();
    Pull(frame);
    auto builds = Builds();
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].BehindArg<int32_t>(3), 2);  // "75"
    EXPECT_EQ(builds[0].BehindArg<uint8_t>(4), 1);  // encoded
    EXPECT_EQ(builds[0].BehindArg<uint8_t>(5), 1);  // built: record mode 1
    EXPECT_EQ(builds[0].BehindArg<uint8_t>(6), 1);  // errors reported
    EXPECT_EQ(FrameText(frame), "old text") << "the merge wrote the bar-code frame's text itself";

    struct Case {
        int32_t recordMode, outputType;
        uint8_t build;
    } const cases[] = {{1, 0, 1}, {3, 0, 1}, {2, 0, 0}, {2, 0x10001, 1}, {2, 0x20007, 1}, {2, 0x30001, 0}};
    const uint8_t value[] = {'7', '5'};
    for (const Case& c : cases) {
        quadrix->ClearCalls();
        int16_t stop = 0;
        FillBarcodeTextFrame(frame, {value, 2, 1, c.recordMode, c.outputType}, &stop);
        builds = Builds();
        ASSERT_EQ(builds.size(), 1u);
        EXPECT_EQ(builds[0].BehindArg<uint8_t>(5), c.build) << c.recordMode << " " << c.outputType;
    }

    // The plug-in's stop word stops the merge.
    standin::ScriptedAnswer stop;
    stop.result = 0;
    stop.writes.push_back(standin::Write(standin::Target::kBehindArg, 7, 0, int16_t{1}));
    ASSERT_TRUE(quadrix->SetAnswer(1334, stop));
    EXPECT_NE(Pull(frame).stop, 0);
}

TEST_F(PullBarcodeFrames, AReplacedMissingLinkBecomesTheSymbolOfItsWords) {
    FramePlacement().askMissingLinkAction = FakeMissingLink;
    AddLink("Gone", "city", 2);
    missingLinkInUse = 1;
    missingLinkAnswer = 3;
    const UIDRef frame = doc.AddItem();
    ASSERT_EQ(RunConvert(frame), 0);
    SetFrameText(frame, "old text");
    Link(frame, "Gone");
    quadrix->ClearCalls();
    Pull(frame, 2);  // "k3,,30": no city
    ASSERT_TRUE(frame.ExistsInDB());
    const auto builds = Builds();
    ASSERT_EQ(builds.size(), 1u);
    PMString words("0x1B9B00kVNCVLinkDeletedStringKey");
    words.Translate();
    EXPECT_EQ(builds[0].BehindArg<int32_t>(3), static_cast<int32_t>(words.GetUTF8String().size()));
    EXPECT_EQ(builds[0].BehindArg<uint8_t>(4), 0);  // the words themselves, not encoded
    EXPECT_EQ(FrameText(frame), "old text");
}

// The real bar-code plug-in: with its report taken (the flag it sets), a
// graphic frame holding its definition gets each record's symbol built as
// an EPS file, which the frame pull places in the data's stead.
class PullFramesWithQuadrix : public PullFrames {
protected:
    PullFramesWithQuadrix() : PullFrames(Options()) { AppPrefs().barcodeModulePresent = 1; }
    static host::HostOptions Options() {
        host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"Quadrix"});
        options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
        return options;
    }
};

TEST_F(PullFramesWithQuadrix, ABarcodeGraphicFramePlacesTheSymbolOfEachRecordsValue) {
    const UIDRef graphic = doc.Item(1);
    InterfacePtr<IScriptFacade> facade = hosttest::Session<IScriptFacade>();
    ASSERT_EQ(facade->SetProperty(ScriptTarget::PageItem(graphic), MakeFourCharCode("BPsd"),
                                  mergetest::BarcodeTagBlockHex("stored data")),
              0);
    Link(graphic, "City");
    std::vector<std::string> symbols;
    for (int32_t record : {0, 1}) {
        SCOPED_TRACE(record);
        calls.files.clear();
        const Pulled pulled = Pull(graphic, record);
        EXPECT_EQ(pulled.placeResult, 0);
        ASSERT_EQ(calls.files.size(), 1u);
        EXPECT_EQ(fs::path(calls.files[0]).extension(), ".eps");
        std::ifstream in(calls.files[0], std::ios::binary);
        const std::string eps((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
        symbols.push_back(eps);
        PMString stored;
        EXPECT_EQ(ReadQuadrixFrameData(&graphic, &stored), 0);
        EXPECT_EQ(stored.GetUTF8String(), record == 0 ? "a.png" : "missing.png") << "the record's value is the frame's data";
    }
    EXPECT_NE(symbols[0], symbols[1]);

    // Without the plug-in's report the frame takes its value as a file name.
    AppPrefs().barcodeModulePresent = 0;
    calls.files.clear();
    Pull(graphic, 0);
    ASSERT_EQ(calls.files.size(), 1u);
    EXPECT_EQ(fs::path(calls.files[0]).filename(), "a.png");
}

// A text frame holding a bar-code definition gets each record's symbol from
// the plug-in itself: the rows in the 2-D font, decoding to the value.
TEST_F(PullFramesWithQuadrix, ABarcodeTextFrameGetsEachRecordsSymbolInTheBarcodeFont) {
    const UIDRef frame = doc.AddItem();
    ASSERT_EQ(RunConvert(frame), 0);
    SetFrameText(frame, "old text");
    InterfacePtr<IScriptFacade> facade = hosttest::Session<IScriptFacade>();
    ASSERT_EQ(facade->SetProperty(ScriptTarget::PageItem(frame), MakeFourCharCode("BPsd"),
                                  mergetest::BarcodeTagBlockHex("stored data", 0, 1)),
              0);
    Link(frame, "City");
    InterfacePtr<ITextFontUtils> fonts(GetExecutionContextSession(), IID_ITEXTFONTUTILS);
    for (int32_t record : {0, 1}) {
        SCOPED_TRACE(record);
        Pull(frame, record);
        const std::string rows = FrameText(frame);  // without the paragraph end
        ASSERT_GT(rows.size(), 21u);
        EXPECT_EQ(rows.find('\r'), std::string::npos);
        UIDRef story;
        GetStoryOfFrame(&story, frame, 0, nullptr);
        PMString family;
        ASSERT_TRUE(fonts->GetFontFamilyOfRange(story, 0, static_cast<int32_t>(rows.size()), &family, nullptr));
        EXPECT_EQ(family.GetUTF8String(), "KVTBarCode2D-Regular");
        std::string lines;
        for (char c : rows) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        std::string read;
        ASSERT_TRUE(quadrixtest::DecodeSymbolText(lines + "\r\n", ZXing::BarcodeFormat::QRCode, &read)) << rows;
        EXPECT_EQ(read, record == 0 ? "a.png" : "missing.png");
    }
}

// During an output run a pulled item that carries a variable-item mark is
// stored, under its mark, into the page set of its page.
TEST_F(PullFrames, AMarkedItemIsStoredIntoThePageSetOfItsPage) {
    ASSERT_EQ(AllocMergeTables(0), 0);
    VNCVPageSet set{};
    ASSERT_TRUE(AppendPageSet(set));
    VNCVSpreadCopy copy{};
    ASSERT_TRUE(AppendSpreadCopy(copy));
    const UIDRef graphic = doc.Item(1);
    Link(graphic, "City");
    SetControlBox(graphic, 1);
    auto stored = [] {
        UIDRef ref;
        std::memcpy(&ref, MergeState.pageSets.entries[0].itemRefs[1], sizeof ref);
        return ref;
    };
    MergeState.outputState = 0;
    Pull(graphic);
    EXPECT_FALSE(stored().GetUID().IsValid()) << "outside an output run nothing is stored";
    MergeState.outputState = 2;
    Pull(graphic);
    MergeState.outputState = 0;
    EXPECT_EQ(stored(), graphic);
    UIDRef first;
    std::memcpy(&first, MergeState.pageSets.entries[0].itemRefs[0], sizeof first);
    EXPECT_FALSE(first.GetUID().IsValid()) << "only under its own mark";
    FreeMergeTables(0);
}

// A picture frame gives the merge report one picture entry: the file the
// data names, changed when the frame held another, the missing-picture
// status when the file is nowhere.
TEST_F(PullFrames, EachPictureFrameGivesTheMergeReportAnEntry) {
    InstallMergeReportHooks();
    MergeState.reportFlag = 1;
    AppPrefs().reportFullPicturePaths = 0;
    const uint8_t document[] = {3, 'D', 'o', 'c'};
    ASSERT_EQ(ReportHooks().selectDocumentReport(document), 0);
    const UIDRef graphic = doc.Item(1);
    Link(graphic, "City");
    EXPECT_EQ(Pull(graphic).placeResult, 0);
    Link(graphic, "Picture");
    EXPECT_EQ(Pull(graphic, 1).placeResult, kPlaceFileMissing);
    ASSERT_EQ(CountReportEntries(), 2);
    ReportEntryView view{};
    uint8_t found = 0;
    ASSERT_EQ(GetReportEntry(0, &view, &found, 0), 0);
    EXPECT_EQ(view.kind, 1);
    EXPECT_EQ(view.changeStatus, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.dataText), view.dataTextLength), "a.png");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.linkName + 1), view.linkName[0]), "City");
    EXPECT_GT(view.pageName[0], 0);
    ASSERT_EQ(GetReportEntry(1, &view, &found, 0), 0);
    EXPECT_EQ(view.pictureStatus, kMissingPictureStatus);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.dataText), view.dataTextLength), "missing.png");
    ReportHooks().freeAllReports();
    MergeState.reportFlag = 0;
    ResetReportHooks();
    ResetPullSeams();
}

namespace {

// Clones prepared before the merge: the tables say which clone stands for
// which frame, file and PDF options, and which copy keeps a frame's
// earlier content. The moves are the real ones.
class PullPreparedClones : public PullFrames {
protected:
    ~PullPreparedClones() override { FreePreflightTables(); }

    static PMRect SpreadBounds(const UIDRef& item) {
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
        return geometry ? geometry->GetBBox(geometry->GetInnerToSpreadMatrix()) : PMRect();
    }
    // The resolved path the pull places for "a.png".
    std::string ResolvedPicturePath() {
        const UIDRef scratch = doc.AddItem();
        Link(scratch, "Picture");
        Pull(scratch);
        EXPECT_EQ(calls.files.size(), 1u);
        const std::string path = calls.files.empty() ? std::string() : calls.files[0];
        calls.files.clear();
        calls.frames.clear();
        return path;
    }
    static void RecordClone(const UIDRef& frame, const UIDRef& clone, const std::string& path, int32_t page,
                            int32_t crop, int16_t transparent) {
        AssetRecord asset;
        asset.path = path;
        AssetPlacement use;
        use.pairs.push_back({clone.GetUID(), kInvalidUID});
        asset.uses.push_back(use);
        AssetUseList().push_back(asset);
        PreflightCloneObject object;
        object.item = frame.GetUID();
        object.entries.push_back(
            {static_cast<int32_t>(AssetUseList().size() - 1), 0, 0, page, crop, transparent, 1});
        PreflightCloneObjects().push_back(object);
    }
};

}  // namespace

// A clone prepared for the frame's file and PDF options takes the frame's
// place instead of a new placement, for pictures, item groups and articles;
// a clone made for other options leaves the file to be placed.
TEST_F(PullPreparedClones, APreparedCloneReplacesTheFramesContent) {
    AppPrefs().pdfPageNumberMode = 1;  // the pull's crop option
    AppPrefs().pdfPageNumber = 1;      // and its transparent background
    const std::string path = ResolvedPicturePath();
    ASSERT_FALSE(path.empty());
    struct Case {
        const char* link;
        int frame;
        int32_t page;  // the page the clone was made for; the pull asks for 1
        bool swapped;
    } const cases[] = {
        {"Picture", 1, 1, true}, {"Picture", 3, 2, false}, {"Group", 3, 1, true}, {"Article", 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " on item " + std::to_string(c.frame));
        const UIDRef frame = doc.Item(c.frame);
        const UIDRef clone = doc.AddItem();
        const PMRect before = SpreadBounds(frame);
        const PMRect cloneBefore = SpreadBounds(clone);
        ASSERT_NE(before.Top(), cloneBefore.Top());
        FreePreflightTables();
        RecordClone(frame, clone, path, c.page, 1, 1);
        calls = Placed{};
        Link(frame, c.link);
        const std::string textBefore = c.frame == 2 ? FrameText(frame) : "";
        EXPECT_EQ(Pull(frame).placeResult, 0);
        if (c.swapped) {
            EXPECT_TRUE(calls.files.empty());
            EXPECT_TRUE(calls.groups.empty());
            EXPECT_DOUBLE_EQ(SpreadBounds(clone).Left(), before.Left());
            EXPECT_DOUBLE_EQ(SpreadBounds(clone).Top(), before.Top());
            EXPECT_NE(SpreadBounds(frame).Left(), before.Left()) << "the frame made room for its clone";
            if (c.frame == 2) EXPECT_EQ(FrameText(frame), textBefore) << "the article was not imported";
        } else {
            EXPECT_EQ(calls.files, std::vector<std::string>{path});
            EXPECT_DOUBLE_EQ(SpreadBounds(clone).Top(), cloneBefore.Top());
            EXPECT_DOUBLE_EQ(SpreadBounds(frame).Left(), before.Left());
        }
    }
}

// An empty field whose link keeps the earlier content (nodata 1) puts the
// copy prepared before the merge back into the frame's place; without a
// prepared copy the frame stays as it is.
TEST_F(PullPreparedClones, AnEmptyFieldWithNodataOnePutsTheEarlierContentBack) {
    AddLink("Keep", "city", 1);
    const UIDRef frame = doc.Item(1);
    const PMRect before = SpreadBounds(frame);
    Link(frame, "Keep");
    Pull(frame, 2);  // "k3,,30": no city
    EXPECT_DOUBLE_EQ(SpreadBounds(frame).Left(), before.Left());
    const UIDRef earlier = doc.AddItem();
    ASSERT_NE(SpreadBounds(earlier).Top(), before.Top());
    PreflightCloneObjects().push_back({frame.GetUID(), earlier.GetUID(), {}});
    Pull(frame, 2);
    EXPECT_DOUBLE_EQ(SpreadBounds(earlier).Left(), before.Left());
    EXPECT_DOUBLE_EQ(SpreadBounds(earlier).Top(), before.Top());
    EXPECT_NE(SpreadBounds(frame).Left(), before.Left());
    EXPECT_TRUE(calls.files.empty());
}
