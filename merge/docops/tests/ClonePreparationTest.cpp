// Preparing the preflight clones: one placement per distinct way an asset is
// shown, a copy once a placement serves several uses, and what the document's
// record leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "IFrameContentKind.h"
#include "IGeometry.h"
#include "PlaceTestSupport.h"
#include "UIRecord.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "docops/clones/ClonePreparation.h"
#include "docops/clones/PreflightTables.h"
#include "docops/items/TextReaders.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/bus/out/BusJobFlags.h"
#include "bus/MergeBusCall.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "engine/state/VNCVMergeState.h"
#include "links/AttachedData.h"
#include "links/ItemVarLink.h"
#include "links/VarLinkRec.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionBlocks.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "reports/preflight/PreflightBusHandlers.h"
#include "reports/preflight/PreflightInfo.h"

namespace {

// Writes a length-prefixed string: the length goes in byte 0, the characters follow, and no
// terminator is added. The field needs one byte more than the text, so "Clone Definitions" with
// its 17 characters takes 18 bytes of a 32-byte buffer. The length is held in one byte, which
// limits the text to 255 characters.
void SetP(uint8_t* field, const char* text) {
    field[0] = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
}

// Searches the whole array, not just the filled part. The fixture fills it with 0, so this is
// meaningful only for nonzero codes such as the 5 the tests ask for.
bool EventListed(int32_t code) {
    return std::find(std::begin(MergeState.jobEventCodes), std::end(MergeState.jobEventCodes), code) !=
           std::end(MergeState.jobEventCodes);
}

// Links items to extraction records "Link<n>" of a current definition made
// for the test, each with its own type and text import filter.
class CloneLinks {
public:
    // The definition set and the current definition are globals that outlive this object. The name
    // and the pointer are reset along with the set so that neither still refers to a definition
    // that has been cleared. Nothing is touched when Link was never called.
    ~CloneLinks() {
        if (!definition_) return;
        ClearRecordDefinitionSet(0);
        std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
        CurrentRecordDefinition = nullptr;
    }
    // The item and its extraction record are joined by name alone: the link stored on the item
    // carries "Link0", and the current definition holds a record of that name. A failed assertion
    // leaves only this function, not the test that called it.
    void Link(const UIDRef& item, int16_t type, int16_t articleFilter) {
        // Done on the first call only. Later calls add their records to the same definition, so
        // links made earlier still find theirs.
        if (!definition_) {
            ClearRecordDefinitionSet(0);
            uint8_t setName[32], defName[32];
            SetP(setName, "Clone Definitions");
            SetP(defName, "Clones");
            LoadedRecordDefinitionSets = AllocateRecordDefinitionSet(setName);
            InsertNewRecordDefinition(LoadedRecordDefinitionSets, defName, &definition_, 0);
            // Selects the definition by the name it was inserted under, so this has to follow the
            // insertion.
            MakeRecordDefinitionCurrent(defName, 0);
            ASSERT_TRUE(definition_);
        }
        const std::string name = "Link" + std::to_string(count_);
        auto* extraction = NewPoolEntry<ExtractionRecord>(LoadedRecordDefinitionSets);
        ASSERT_TRUE(extraction);
        SetP(extraction->name, name.c_str());
        extraction->type = type;
        extraction->articleImportFilter = articleFilter;
        // The name was built from the same counter value before it is advanced here, so "Link1"
        // sits at index 1.
        definition_->extractionRecords[count_++] = extraction;
        dbLinkRec link;
        // Only two fields are filled in below; clearing the record first keeps stack garbage out
        // of the rest of what is stored on the item.
        std::memset(&link, 0, sizeof link);
        SetP(link.key, "Article");
        SetP(link.extractionRecord, name.c_str());
        ASSERT_EQ(StoreVarLinkOnItem(item, &link), 0);
    }

private:
    RecordDefinition* definition_ = nullptr;
    int count_ = 0;
};

// Tests work at two levels. Some call CloneAssetUse or PlaceAssetClone on a local AssetRecord and
// inspect the result. Others write a record into the document and let ClonePreflightInfo, directly
// or through request 616, rebuild the global tables from it. Tables, options, job flags and event
// codes are shared by the whole process, so they are reset around each test.
class ClonePreparation : public placetest::PlaceFixture {
protected:
    ClonePreparation() {
        FreePreflightTables();
        PlacedPictureOptions() = PlacedPictureJobOptions{};
        std::fill(std::begin(MergeState.jobEventCodes), std::end(MergeState.jobEventCodes), 0);
    }
    // The job flags are put back because one test switches on automation without alerts, which
    // would suppress the question in a test that runs later.
    ~ClonePreparation() override {
        FreePreflightTables();
        PlacedPictureOptions() = PlacedPictureJobOptions{};
        BusJobFlags = BusJobFlagBytes{};
        std::fill(std::begin(MergeState.jobEventCodes), std::end(MergeState.jobEventCodes), 0);
    }
    void LinkTo(const UIDRef& item, int16_t type, int16_t articleFilter) { links_.Link(item, type, articleFilter); }
    std::string WriteText(const std::string& name, const std::string& bytes) const {
        // Binary mode keeps the bytes exactly as given. The stream is a temporary, so it is
        // flushed and closed at the end of this statement, before the path is handed out.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return File(name);
    }
    static std::string FrameText(const UIDRef& frame) {
        PMString text;
        GetFrameText(frame, &text, 0, 0);
        return text.GetUTF8String();
    }
    // Stores a record naming one asset used once by `item`.
    void StoreRecord(const UIDRef& item, const AssetRecord& asset) {
        // The global tables serve only as the source for the record: they are filled, written out
        // as text, attached to the document and then freed. A request sent afterwards has to read
        // the asset back from the document.
        AssetUseList() = {asset};
        PreflightCloneObject object{item.GetUID(), kInvalidUID, {}};
        PreflightClone clone;
        // Index into AssetUseList, which holds just the one asset here.
        clone.assetIndex = 0;
        clone.page = 1;
        clone.useCount = 1;
        object.entries = {clone};
        PreflightCloneObjects() = {object};
        PMString record;
        const PMString range("1-5", PMString::kNoTranslate);
        WritePreflightInfo(&record, 1, &range);
        const UIDRef document = doc.Doc();
        ASSERT_EQ(WriteItemInfoText(&document, record), 0);
        FreePreflightTables();
    }
    // 616 as a driver sends it: a1 the document, a2 the job's cancel byte.
    int16_t Send(uint8_t* cancel) {
        // The arguments hold pointers to this local and to the caller's cancel byte. The handler
        // writes the byte through its pointer, so the caller sees the change after the call.
        UIDRef document = doc.Doc();
        ModuleArgsRecord args{};
        args.param[0] = &document;
        args.param[1] = cancel;
        ModuleReplyRecord reply{};
        MergeBusCall call;
        call.selector = 616;
        call.args = &args;
        call.reply = &reply;
        return HandleClonePreflightInfo(call);
    }
    // The questions asked so far about a file that could not be placed
    // (this host has no string tables: the message stays its key).
    static std::size_t Questions() {
        // This is a running total over the recorded events, so a test with several rows takes it
        // before and after a request and compares the difference.
        std::size_t count = 0;
        for (const auto& event : hosttest::UIEvents(host::ui::UIEvent::Kind::Alert))
            if (event.text.find("CloneErrorContinue") != std::string::npos) ++count;
        return count;
    }
    // The status is set by hand without looking at the file. That is how "truncated.png" gets past
    // the status check and fails only when it is placed.
    AssetRecord Asset(const std::string& name) const {
        AssetRecord asset;
        asset.path = File(name);
        asset.status = "OK";
        return asset;
    }
    // Every item below the spread, at any depth.
    static int32_t ItemsBelow(const UIDRef& parent) {
        // Each child counts as one plus everything below it, so a frame holding a picture adds 2.
        // Tests compare the total before and after a failed placement to find items left behind,
        // including nested ones.
        InterfacePtr<IHierarchy> h(InstantiateAs<IHierarchy>(parent));
        if (!h) return 0;
        int32_t count = 0;
        for (int32_t i = 0; i < h->GetChildCount(); ++i)
            count += 1 + ItemsBelow(UIDRef(parent.GetDataBase(), h->GetChildUID(i)));
        return count;
    }
    static bool OffSpread(const UIDRef& item) {
        // The box is taken in spread coordinates; a right edge at or below 0 puts the whole item
        // left of the spread's origin. An item without geometry answers false, so the expectation
        // fails instead of passing by accident.
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
        return geometry && geometry->GetBBox(geometry->GetInnerToSpreadMatrix()).Right() <= 0;
    }
    // The item's place among its parent's children; -1 when it has none.
    static int32_t StackIndex(const UIDRef& item) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
        InterfacePtr<IHierarchy> parent(
            node ? InstantiateAs<IHierarchy>(UIDRef(item.GetDataBase(), node->GetParentUID())) : nullptr);
        return parent ? parent->GetChildIndex(item.GetUID()) : -1;
    }

private:
    CloneLinks links_;
};

// Two frames use the same asset in turn. When the use can be shared, one placement ends up with
// two pairs and a copy; otherwise each use gets a placement with a single pair and no copy.
TEST_F(ClonePreparation, ReuseDecidesWhetherEqualUsesSharePlacementAndCopy) {
    struct Row {
        const char* name;
        int16_t reuse;
        int32_t secondCrop;
        std::size_t placements;
    };
    const Row rows[] = {
        {"reuse on, same settings", 1, 0, 1},
        {"reuse off", 0, 0, 2},
        {"reuse on, another crop", 1, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlacedPictureOptions().reusePlacedPictures = row.reuse;
        // Frames and asset record are made anew for each row. The indices therefore start from 0
        // again even though the rows share one document.
        const UIDRef a = Frame(PMRect(10, 10, 110, 110));
        const UIDRef b = Frame(PMRect(300, 10, 400, 110));  // same page, same frame values
        AssetRecord asset = Asset("picture.png");
        // Preset to a value the calls should not return, so an output that was never written
        // cannot pass for index 0.
        int32_t placement = 9, pair = 9;
        ASSERT_EQ(CloneAssetUse(a, &asset, 1, 0, 0, 1, &placement, &pair), 0);
        EXPECT_EQ(placement, 0);
        EXPECT_EQ(pair, 0);
        // With a crop of 2 against the first call's 0 the settings differ, and a second placement
        // is made although reuse is on.
        ASSERT_EQ(CloneAssetUse(b, &asset, 1, row.secondCrop, 0, 1, &placement, &pair), 0);
        ASSERT_EQ(asset.uses.size(), row.placements);
        if (row.placements == 1) {
            const AssetPlacement& use = asset.uses[0];
            EXPECT_EQ(placement, 0);
            EXPECT_EQ(pair, 1);
            EXPECT_EQ(use.useCount, 2);
            ASSERT_TRUE(use.copy.IsValid());
            EXPECT_NE(use.copy, use.item);
            ASSERT_EQ(use.pairs.size(), 2u);
            for (const AssetUsePair& p : use.pairs) EXPECT_EQ(p.clone, use.copy);
            EXPECT_EQ(use.pairs[0].source, use.item);
            // The second use gets a stand-in of its own item, off the
            // spread, stacked directly above that item, without its link.
            const UIDRef standIn(DB(), use.pairs[1].source);
            ASSERT_TRUE(standIn.GetUID().IsValid());
            EXPECT_NE(standIn.GetUID(), use.item);
            EXPECT_NE(standIn.GetUID(), b.GetUID());
            EXPECT_TRUE(OffSpread(standIn));
            EXPECT_EQ(StackIndex(standIn), StackIndex(b) + 1);
            // With null outputs the call only tells whether such a block is attached; 0 means
            // there is none.
            EXPECT_EQ(GetItemAttachedData(standIn, kItemLevel, kAttachedVarLink, nullptr, nullptr, 0), 0);
            // The copy holds the picture and waits off the spread.
            EXPECT_EQ(ChildCount(UIDRef(DB(), use.copy)), 1);
            EXPECT_TRUE(OffSpread(UIDRef(DB(), use.copy)));
        } else {
            // The second use opened a new placement at index 1, so its pair is the first one
            // there.
            EXPECT_EQ(placement, 1);
            EXPECT_EQ(pair, 0);
            for (const AssetPlacement& use : asset.uses) {
                EXPECT_EQ(use.useCount, 1);
                EXPECT_FALSE(use.copy.IsValid());
                EXPECT_EQ(use.pairs.size(), 1u);
            }
        }
        // These hold for every row: whether shared or not, a placement keeps its picture, waits
        // off the spread and carries no link.
        for (const AssetPlacement& use : asset.uses) {
            const UIDRef placed(DB(), use.item);
            EXPECT_EQ(ChildCount(placed), 1);  // the placed picture
            EXPECT_TRUE(OffSpread(placed));
            EXPECT_EQ(GetItemAttachedData(placed, kItemLevel, kAttachedVarLink, nullptr, nullptr, 0), 0);
        }
    }
}

TEST_F(ClonePreparation, AUseCountOfTwoMakesTheCopyAtOnce) {
    const UIDRef a = Frame(PMRect(10, 10, 110, 110));
    AssetRecord asset = Asset("picture.png");
    int32_t placement = -1, pair = -1;
    // The sixth argument is the number of uses. Passing 2 produces the copy in this one call,
    // where the test above reaches it by calling twice with 1.
    ASSERT_EQ(CloneAssetUse(a, &asset, 1, 0, 0, 2, &placement, &pair), 0);
    ASSERT_EQ(asset.uses.size(), 1u);
    EXPECT_EQ(asset.uses[0].useCount, 2);
    EXPECT_TRUE(asset.uses[0].copy.IsValid());
}

TEST_F(ClonePreparation, AFailedPlacementLeavesNoStrayItem) {
    const UIDRef a = Frame(PMRect(10, 10, 110, 110));
    // Taken after the frame exists, so any difference later can only come from the placement.
    const int32_t before = ItemsBelow(Spread());
    AssetRecord asset = Asset("truncated.png");
    int32_t placement = 9, pair = 9;
    EXPECT_NE(CloneAssetUse(a, &asset, 1, 0, 0, 1, &placement, &pair), 0);
    EXPECT_EQ(ItemsBelow(Spread()), before);
    EXPECT_TRUE(asset.uses.empty());
    // The index is actively set to -1 on failure; it held 9 before the call.
    EXPECT_EQ(placement, -1);
    // Starts as a valid UID so that the check below proves the call itself invalidates it.
    UID copy(42);
    int16_t flags = 7;
    EXPECT_NE(PlaceAssetClone(a, asset, 1, 0, 0, &copy, &flags), 0);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(ItemsBelow(Spread()), before);
    // A null item has its own result, -1.
    EXPECT_EQ(PlaceAssetClone(UIDRef::gNull, asset, 1, 0, 0, &copy, &flags), -1);
}

TEST_F(ClonePreparation, TheDocumentsRecordPreparesOnlyAssetsThatAreOK) {
    const UIDRef a = Frame(PMRect(10, 10, 110, 110));
    AssetRecord ok = Asset("picture.png");
    AssetRecord missing;  // no path: recorded as "Missing"
    missing.data = "gone";
    AssetUseList() = {ok, missing};
    PreflightCloneObject object{a.GetUID(), kInvalidUID, {}};
    PreflightClone first;
    first.assetIndex = 0;
    first.page = 1;
    first.useCount = 1;
    // Copies the page and use count, so the two entries differ only in the asset they point to.
    PreflightClone second = first;
    second.assetIndex = 1;
    object.entries = {first, second};
    PreflightCloneObjects() = {object};
    PMString record;
    const PMString range("1-5", PMString::kNoTranslate);
    WritePreflightInfo(&record, 1, &range);
    const UIDRef document = doc.Doc();
    ASSERT_EQ(WriteItemInfoText(&document, record), 0);
    // Without this the sizes checked below could come from the tables filled above and not from
    // the record.
    FreePreflightTables();

    uint8_t cancel = 0;
    // Skipping the missing asset does not change the result: the run still answers kPreflightFits.
    ASSERT_EQ(ClonePreflightInfo(document, &cancel), kPreflightFits);
    EXPECT_EQ(cancel, 0);
    ASSERT_EQ(AssetUseList().size(), 2u);
    EXPECT_EQ(AssetUseList()[0].uses.size(), 1u);
    EXPECT_TRUE(AssetUseList()[1].uses.empty());
    ASSERT_EQ(PreflightCloneObjects().size(), 1u);
    const PreflightCloneObject& prepared = PreflightCloneObjects()[0];
    EXPECT_TRUE(prepared.placedCopy.IsValid());
    // useIndex selects a placement in the asset's uses and pairIndex a pair within that placement.
    // Both are -1 for an entry whose asset was not prepared.
    EXPECT_EQ(prepared.entries[0].useIndex, 0);
    EXPECT_EQ(prepared.entries[0].pairIndex, 0);
    EXPECT_EQ(prepared.entries[1].useIndex, -1);
    EXPECT_EQ(prepared.entries[1].pairIndex, -1);
    EXPECT_FALSE(EventListed(5));  // a skipped asset is no failure
}

// The same broken picture is sent three times under different flags and answers. The placement
// fails each time; only the question and the cancel byte differ.
TEST_F(ClonePreparation, AFailedPlacementAsksAndAbortCancelsTheJob) {
    struct Row {
        const char* name;
        BusJobFlagBytes flags;
        int press;  // 0: no question expected
        uint8_t cancel;
    };
    const Row rows[] = {
        {"interactive, Abort", {0, 0}, 2, 1},
        {"interactive, Continue", {0, 0}, 1, 0},
        {"automation without alerts", {1, 0}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const UIDRef a = Frame(PMRect(10, 10, 110, 110));
        StoreRecord(a, Asset("truncated.png"));
        BusJobFlags = row.flags;
        const std::size_t before = Questions();
        // An answer is scripted only where a question is expected. Button 2 is Abort and sets the
        // cancel byte, button 1 is Continue and leaves it at 0.
        if (row.press != 0)
            hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": )" + std::to_string(row.press) +
                                   " } ]");
        uint8_t cancel = 0;
        // The result is the same after Abort, so a caller has to look at the cancel byte to learn
        // that the job should stop.
        EXPECT_EQ(Send(&cancel), kPreflightFits);
        EXPECT_EQ(cancel, row.cancel);
        EXPECT_EQ(Questions() - before, row.press != 0 ? 1u : 0u);
        EXPECT_TRUE(AssetUseList().at(0).uses.empty());
        // Asked or not, the job lists the failure once among its events.
        EXPECT_TRUE(EventListed(5));
        // The loop does not clear the codes between rows, so the count of 1 also has to hold after
        // the second and third failure.
        EXPECT_EQ(std::count(std::begin(MergeState.jobEventCodes), std::end(MergeState.jobEventCodes), 5), 1);
    }
}

TEST_F(ClonePreparation, AnUnreadableRecordPreparesNothing) {
    const UIDRef document = doc.Doc();
    uint8_t cancel = 0;
    EXPECT_EQ(ClonePreflightInfo(document, &cancel), 0);  // no record at all
    // The text breaks off after the colon, which leaves the key without a value and the JSON
    // incomplete.
    ASSERT_EQ(WriteItemInfoText(&document, PMString("{\"preflightResults\":", PMString::kNoTranslate)), 0);
    const int32_t before = ItemsBelow(Spread());
    EXPECT_EQ(ClonePreflightInfo(document, &cancel), kPreflightParseError);
    EXPECT_EQ(ItemsBelow(Spread()), before);
    // Three outcomes are kept apart: 0 without a record, kPreflightParseError for a broken one,
    // and -1 without a document. None of them sets the cancel byte.
    EXPECT_EQ(ClonePreflightInfo(UIDRef::gNull, &cancel), -1);
    EXPECT_EQ(cancel, 0);
}

TEST_F(ClonePreparation, TextAndItemGroupLinksTakeTheirOwnRoutes) {
    struct Row {
        int line;
        int16_t type;
        int16_t filter;
        std::string file;  // empty: a file that is not there
        std::string bytes;
        int32_t status;
        std::string text;  // what the copy's story holds on success
    };
    // Type 2 takes the text route and type 3 the item-group route. For text, a filter of 0 imports
    // the bytes as they are, while 1 interprets the tags. A placeholder such as <$Name> makes the
    // placement decline with either filter.
    const Row rows[] = {
        {__LINE__, 2, 0, "plain.txt", "<ct:Bold>bold", 0, "<ct:Bold>bold"},  // plain: markup stays text
        {__LINE__, 2, 1, "tagged.txt", "<ct:Bold>bold", 0, "bold"},           // the host's Tagged Text
        {__LINE__, 2, 0, "fields.txt", "Dear <$Name>,", kCloneTextHoldsPlaceholders, ""},
        {__LINE__, 2, 1, "fields2.txt", "<ct:Bold>Dear <$Name>", kCloneTextHoldsPlaceholders, ""},
        {__LINE__, 2, 0, "", "", kCloneTextImportFailed, ""},
        {__LINE__, 3, 0, "group.ty", "not placed here", kClonePlaceInFrameFailed, ""},  // no item-group plug-in
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const UIDRef a = Frame(PMRect(10, 10, 110, 110), IFrameContentKind::kText);
        LinkTo(a, row.type, row.filter);
        AssetRecord asset;
        // A row with an empty file name points to a file that this test never writes, which makes
        // the import fail.
        asset.path = row.file.empty() ? File("absent.txt") : WriteText(row.file, row.bytes);
        asset.status = "OK";
        const int32_t before = ItemsBelow(Spread());
        UID copy(42);
        int16_t flags = 7;
        ASSERT_EQ(PlaceAssetClone(a, asset, 1, 0, 0, &copy, &flags), row.status);
        if (row.status != 0) {
            EXPECT_FALSE(copy.IsValid());
            EXPECT_EQ(ItemsBelow(Spread()), before);  // the copy went again
            continue;
        }
        ASSERT_TRUE(copy.IsValid());
        EXPECT_EQ(flags, 0);
        const UIDRef placed(DB(), copy);
        // Only the start of the story is compared, so anything the story holds after the expected
        // text does not matter.
        EXPECT_EQ(FrameText(placed).substr(0, row.text.size()), row.text);
        // Unfiltered text begins with the tag, so '<' is found at position 0. After the tagged
        // import no '<' may be left at all.
        EXPECT_EQ(FrameText(placed).find('<'), row.filter == 0 ? 0u : std::string::npos);
        EXPECT_TRUE(OffSpread(placed));
        EXPECT_EQ(GetItemAttachedData(placed, kItemLevel, kAttachedVarLink, nullptr, nullptr, 0), 0);
        EXPECT_EQ(FrameText(a), "");  // the linked item keeps what it had
    }
}

// The file has the same text that PlaceAssetClone declines with kCloneTextHoldsPlaceholders above.
// Unlike a broken picture, that result must lead neither to a question nor to event code 5, so no
// answer is scripted.
TEST_F(ClonePreparation, TextHoldingPlaceholdersIsNoFailureOfTheJob) {
    const UIDRef a = Frame(PMRect(10, 10, 110, 110), IFrameContentKind::kText);
    LinkTo(a, 2, 0);
    AssetRecord asset;
    asset.path = WriteText("fields.txt", "Dear <$Name>,");
    asset.status = "OK";
    StoreRecord(a, asset);
    uint8_t cancel = 0;
    EXPECT_EQ(Send(&cancel), kPreflightFits);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(Questions(), 0u);
    EXPECT_FALSE(EventListed(5));
}

// An item-group link places its file through the item-group plug-in.
class ItemGroupClone : public ::testing::Test {
protected:
    // Member order matters: the host is built first and destroyed last, so the document, the
    // control and the links live entirely within its lifetime.
    bustest::BusTestHost host{{"FakeTessary"}};
    hosttest::DocumentFixture doc{2};
    InterfacePtr<standin::IStandInControl> tessary = bustest::BusTestHost::Control(IID_ITESSARYMODULE);
    CloneLinks links;
};

TEST_F(ItemGroupClone, APlacedGroupFlagsItsCopyForTheLayerMove) {
    ASSERT_TRUE(tessary);
    const UIDRef frame = doc.Item(0);
    links.Link(frame, 3, 0);
    standin::ScriptedAnswer answer;
    answer.result = 0;
    // The scripted plug-in writes behind argument 2, skipping the size of a database pointer. That
    // is where the UID of a UIDRef lies, so the caller receives the document's second item as the
    // placed group.
    answer.writes.push_back(
        standin::Write(standin::Target::kBehindArg, 2, sizeof(IDataBase*), doc.Item(1).GetUID().Get()));
    ASSERT_TRUE(tessary->SetAnswer(56, answer));
    AssetRecord asset;
    // The test writes no file there; the scripted answer decides the outcome.
    asset.path = "/tmp/group.ty";
    asset.status = "OK";
    UID copy;
    int16_t flags = 0;
    ASSERT_EQ(PlaceAssetClone(frame, asset, 1, 0, 0, &copy, &flags), 0);
    EXPECT_TRUE(copy.IsValid());
    EXPECT_NE(copy, frame.GetUID());
    EXPECT_EQ(flags, kCloneLayerFlag);
    const auto calls = tessary->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 56);
    // Refused by the plug-in: 1000, and the copy is gone again.
    const int before = doc.ItemCount();
    // Only the result changes; the scripted write of the UID stays. The refusal must therefore be
    // recognised by the result, even though an item was reported.
    answer.result = -1004;
    ASSERT_TRUE(tessary->SetAnswer(56, answer));
    EXPECT_EQ(PlaceAssetClone(frame, asset, 1, 0, 0, &copy, &flags), kClonePlaceInFrameFailed);
    EXPECT_FALSE(copy.IsValid());
    // The flag was set by the successful call above, so 0 here shows that a refusal resets it.
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(doc.ItemCount(), before);
}

}  // namespace
