// Placing item-group files into frames through the item-group plug-in's
// stand-in: the selector by mode, the path's length-prefixed form, the
// plug-in's answer, the key change inside the placed group and the clone
// item list.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BusTestSupport.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "DocumentFixture.h"
#include "bus/ModuleCodes.h"
#include "docops/place/PlaceFileInFrame.h"
#include "engine/state/VNCVMergeState.h"
#include "links/texttags/TextHelpers.h"

namespace {

// One call of the key-change hook. The key is a copy that keeps its length byte, so it can be
// compared after the place has returned.
struct KeyChange {
    UID item;
    std::vector<uint8_t> key;
    int16_t kind;
};
// Kept outside the fixture because the hook is a free function and gets no pointer to the test.
std::vector<KeyChange> keyChanges;

int16_t RecordKeyChange(const UIDRef& item, const uint8_t* key, int16_t kind) {
    // The first byte counts the bytes after it, so key[0] + 1 bytes are copied: {3, 'K', '0', '7'}
    // gives four. The key must not be null.
    keyChanges.push_back({item.GetUID(), std::vector<uint8_t>(key, key + key[0] + 1), kind});
    return 0;
}

// The hook, the preference and the clone list are global, so they are set before each test and put
// back after it. A clone list left in place would point to a local of a finished test.
class PlaceItemGroup : public ::testing::Test {
protected:
    PlaceItemGroup() {
        keyChanges.clear();
        ChangeKeysInPageItemHook = RecordKeyChange;
        AppPrefs().groupLinksTakeLookupKey = 1;
        MergeState.extraItemList = nullptr;
    }
    ~PlaceItemGroup() override {
        ChangeKeysInPageItemHook = nullptr;
        AppPrefs().groupLinksTakeLookupKey = 1;
        MergeState.extraItemList = nullptr;
    }
    // The stand-in answers `result` and writes `group` back as the placed item.
    void Answer(int32_t selector, int32_t result, UID group) {
        standin::ScriptedAnswer answer;
        answer.result = result;
        // The UID is written one pointer's size into argument 2, past the database pointer of the
        // UIDRef there, so the database stays as the caller passed it.
        answer.writes.push_back(standin::Write(standin::Target::kBehindArg, 2, sizeof(IDataBase*), group.Get()));
        ASSERT_TRUE(tessary->SetAnswer(selector, answer));
    }
    int32_t Place(int32_t mode, const PMString& path, int32_t* added, UID* placed) {
        // The fixed values come back in the recorded call: 12 and 34 as arguments 3 and 4, then 2,
        // 1 and 3 as arguments 6, 7 and 8.
        static const uint8_t key[] = {3, 'K', '0', '7'};
        return PlaceFileInFrame(frame, mode, IDFile("/tmp/group.ty"), path, 12, 34, key, added, 2, 1, 3, placed);
    }

    // Members are built in this order: the control needs a running host, and the two items need
    // the document.
    bustest::BusTestHost host{{"FakeTessary"}};
    hosttest::DocumentFixture doc{2};
    InterfacePtr<standin::IStandInControl> tessary = bustest::BusTestHost::Control(IID_ITESSARYMODULE);
    UIDRef frame = doc.Item(0);
    UIDRef group = doc.Item(1);
};

TEST_F(PlaceItemGroup, ModeTwoSendsTheLengthPrefixedPathOtherModesTheFile) {
    ASSERT_TRUE(tessary);
    // One length byte counts to 255 at most, so of these 300 characters the first 255 are
    // expected.
    const std::string longPath(300, 'p');
    struct Row {
        int line;
        int32_t mode;
        std::string path;
        int32_t selector;
        std::string sent;
    };
    const Row rows[] = {
        {__LINE__, 2, "Master A", 57, "Master A"}, {__LINE__, 2, longPath, 57, longPath.substr(0, 255)},
        {__LINE__, 0, "ignored", 56, ""},          {__LINE__, 1, "ignored", 56, ""},
        {__LINE__, 3, "ignored", 56, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        // Earlier rows' calls must go, or the check for exactly one call would fail from the
        // second row on.
        tessary->ClearCalls();
        Answer(r.selector, 0, group.GetUID());
        int32_t added = -1;
        UID placed;
        ASSERT_EQ(Place(r.mode, PMString(r.path.c_str()), &added, &placed), 0);
        EXPECT_EQ(placed, group.GetUID());
        const auto calls = tessary->Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].selector, r.selector);
        EXPECT_EQ(calls[0].BehindArg<UIDRef>(1).GetUID(), doc.DB()->GetRootUID()) << "the document";
        EXPECT_EQ(calls[0].BehindArg<PMReal>(3), 12);
        EXPECT_EQ(calls[0].BehindArg<PMReal>(4), 34);
        EXPECT_EQ(calls[0].BehindArg<int16_t>(6), 2);
        EXPECT_EQ(calls[0].BehindArg<uint8_t>(7), 1);
        EXPECT_EQ(calls[0].BehindArg<int16_t>(8), 3);
        EXPECT_EQ(calls[0].Arg(9), nullptr);
        EXPECT_EQ(calls[0].Arg(10), nullptr);
        if (r.selector == 57) {
            // This vector counts from zero while BehindArg counts from one, so index 4 is argument
            // 5, between the 34 and the 2.
            const std::vector<uint8_t>& pstr = calls[0].behindArg[4];
            // Checked before the bytes are read: the long path needs 256 of them, the length byte
            // and 255 characters.
            ASSERT_GE(pstr.size(), r.sent.size() + 1);
            EXPECT_EQ(pstr[0], r.sent.size());
            EXPECT_EQ(std::string(pstr.begin() + 1, pstr.begin() + 1 + pstr[0]), r.sent);
        }
    }
}

TEST_F(PlaceItemGroup, AFailingPlaceIsAnsweredAsItCameAndChangesNothing) {
    UIDList clones(doc.DB());
    MergeState.extraItemList = &clones;
    // The answer carries a group as well as the error, so the test shows that a failed place does
    // not pass that group on: `placed` keeps its 77, while `added` still goes from -1 to 0.
    Answer(56, -1004, group.GetUID());
    int32_t added = -1;
    UID placed(77);
    EXPECT_EQ(Place(0, PMString(), &added, &placed), -1004);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(placed, UID(77));
    EXPECT_TRUE(keyChanges.empty());
    EXPECT_TRUE(clones.IsEmpty());
}

TEST_F(PlaceItemGroup, ThePlacedGroupGetsTheKeyAndGoesOntoTheCloneList) {
    UIDList clones(doc.DB());
    MergeState.extraItemList = &clones;
    Answer(56, 0, group.GetUID());
    int32_t added = -1;
    // The caller may pass null for the placed item; the key change and the clone list do not
    // depend on it.
    ASSERT_EQ(Place(0, PMString(), &added, nullptr), 0);
    ASSERT_EQ(keyChanges.size(), 1u);
    EXPECT_EQ(keyChanges[0].item, group.GetUID());
    EXPECT_EQ(keyChanges[0].key, (std::vector<uint8_t>{3, 'K', '0', '7'}));
    EXPECT_EQ(keyChanges[0].kind, 1);
    ASSERT_EQ(clones.Length(), 1);
    EXPECT_EQ(clones.At(0), group.GetUID());
    EXPECT_EQ(added, 1);

    // With the job option off no key change is asked for.
    AppPrefs().groupLinksTakeLookupKey = 0;
    // The same group is placed again and listed a second time: the clone list does not drop
    // duplicates and does not depend on the option.
    ASSERT_EQ(Place(0, PMString(), &added, nullptr), 0);
    EXPECT_EQ(keyChanges.size(), 1u);
    EXPECT_EQ(clones.Length(), 2);

    // A placed "group" without hierarchy ends at once: nothing is listed.
    AppPrefs().groupLinksTakeLookupKey = 1;
    // No item in the document has this UID. The place itself still answers 0, but no key change is
    // recorded.
    Answer(56, 0, UID(999999));
    UID placed;
    ASSERT_EQ(Place(0, PMString(), &added, &placed), 0);
    EXPECT_EQ(keyChanges.size(), 1u);
    EXPECT_EQ(clones.Length(), 2);
    EXPECT_EQ(added, 0);
}

TEST_F(PlaceItemGroup, WithoutACloneListTheCountStaysZero) {
    // The constructor has set the clone list to null, so the group is placed and reported but not
    // counted.
    Answer(56, 0, group.GetUID());
    int32_t added = -1;
    UID placed;
    ASSERT_EQ(Place(0, PMString(), &added, &placed), 0);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(placed, group.GetUID());
    // No frame database: 0, nothing sent.
    tessary->ClearCalls();
    EXPECT_EQ(PlaceFileInFrame(UIDRef::gNull, 0, IDFile(), PMString(), 0, 0, nullptr, &added, 0, 0, 0, nullptr), 0);
    EXPECT_TRUE(tessary->Calls().empty());
}

TEST(PlaceItemGroupAbsent, WithoutThePlugInTheAnswerIsItsPreset) {
    bustest::BusTestHost host{std::initializer_list<std::string>{}};
    hosttest::DocumentFixture doc{1};
    int32_t added = -1;
    EXPECT_EQ(
        PlaceFileInFrame(doc.Item(0), 0, IDFile("/tmp/group.ty"), PMString(), 0, 0, nullptr, &added, 0, 0, 0, nullptr),
        -1018);
    // The count is written even when no plug-in could be asked.
    EXPECT_EQ(added, 0);
}

}  // namespace
