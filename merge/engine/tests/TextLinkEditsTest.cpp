// The callbacks that rewrite text links and the operations built on them:
// key changes (text links, page-item links, their "SEQ-" entries and
// rules), placeholder search-and-replace, link removal, proofs,
// optimisation, toggling and tracing, link assignment, and the removal of
// placed item groups, and the whole-document link passes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ICommandProcessor.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "TextPullSupport.h"
#include "UIDList.h"
#include "core/actions/ActionDispatch.h"
#include "core/prefs/AppPrefs.h"
#include "docops/documents/DocumentQueries.h"
#include "docops/suites/DocumentLinkPasses.h"
#include "engine/bus/in/queries/inline/BusWorkHooks.h"
#include "engine/convert/ItemLinkOperations.h"
#include "engine/convert/LinkConversions.h"
#include "engine/run/LinkConversionHooks.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/prepare/MergeParameterCallbacks.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "engine/walk/StoryProofCallbacks.h"
#include "engine/walk/TextLinkEditCallbacks.h"
#include "engine/walk/VNCVDeleteTessaryCallback.h"
#include "links/AttachedData.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/texttags/TextHelpers.h"
#include "memory/Pointers.h"
#include "records/utilities/ChangeKeys.h"

namespace {

using pulltest::TextPull;
using standin::ScriptedAnswer;
using standin::Target;

// What a story callback saw of the tags it opened: texts and stamps.
struct SeenTag {
    // Entry i holds the attribute's text i + 1, since the attribute counts its texts from 1. The
    // last entry is the one a key change empties.
    std::string texts[4];
    // Shows whether a tag was replaced or edited: a key change gives a new stamp, while a rename
    // keeps the old one.
    int32_t stamp = 0;
};

// A story walk that only reads. It records the tags it meets, so a test can compare them before
// and after an edit.
class TagProbe : public VNCVStoryCallback {
public:
    int16_t BeginTextLink(ITextModel*, IDataTagTextAttr* attribute) override {
        // Without an attribute there is nothing to record and the answer is 0. A recorded tag
        // answers 1.
        if (!attribute) return 0;
        SeenTag tag;
        for (int32_t i = 0; i < 4; ++i) tag.texts[i] = attribute->GetText(i + 1).GetUTF8String();
        tag.stamp = attribute->GetStamp();
        seen.push_back(tag);
        return 1;
    }
    int32_t ProcessTextLink(ITextModel*) override {
        // Moves the walk to the end of the link, so that it goes on behind it. A link at 5 with
        // length 4 puts the position at 9.
        position = linkStart + linkLength;
        return 0;
    }
    std::vector<SeenTag> seen;
};

// Builds a length-prefixed string in the caller's buffer and returns that buffer, so the call can
// stand inside an argument list. "7" becomes the bytes 1 and '7'. The length must fit in one byte.
// The size comes from the type, because an array parameter is just a pointer here.
uint8_t* Key(PStr255 buffer, const std::string& text) {
    std::memset(buffer, 0, sizeof(PStr255));
    buffer[0] = static_cast<uint8_t>(text.size());
    std::memcpy(buffer + 1, text.data(), text.size());
    return buffer;
}

// Common ground of the link tests: it tags a story or links its frame, runs a callback over the
// story and reads back what is left. The placeholder settings and the two key flags are globals,
// so the destructor resets them for the next test.
class TextLinkEdits : public TextPull {
protected:
    TextLinkEdits() = default;
    explicit TextLinkEdits(const std::vector<std::string>& extra) : TextPull(extra) {}
    ~TextLinkEdits() override {
        PlaceholderReplacements() = ChangeKeysSettings{};
        severalKeysInUse = 0;
        PlaceholderKeyFlag = 0;
    }
    // Runs a callback over the story from its start, leaving out the model's last character. A
    // callback with a bad status is reported, but the walk is still made. The stop flag is local,
    // so a test that cares about stopping has to ask the callback itself.
    template <class Callback>
    int32_t RunOverStory(Callback& callback) {
        EXPECT_EQ(callback.GetStatus(), 0);
        InterfacePtr<ITextModel> model = Model();
        int32_t start = 0, length = model->TotalLength() - 1;
        int16_t stop = 0;
        return callback.ProcessStory(model.get(), &start, &length, frame_, &stop);
    }
    // Walks the story anew with a fresh probe, so each result is a snapshot of that moment.
    std::vector<SeenTag> Tags() {
        TagProbe probe;
        RunOverStory(probe);
        return probe.seen;
    }
    // A link of `record` keyed `key` with its own lock flag, as a block.
    static void* LinkBlock(const std::string& key, const std::string& record, uint8_t locked) {
        dbLinkRec link{};
        datatagtest::SetPStr(link.key, key);
        datatagtest::SetPStr(link.extractionRecord, record);
        link.lk = locked;
        void* block = nullptr;
        EncodeVarLinkRec(&link, &block, 0);
        return block;
    }
    // The tag key names depend on the merge mode of the moment. A test that switches the mode
    // first therefore puts its tag under the other mode's names.
    int16_t TagBlock(int32_t start, int32_t length, void* block) {
        PMString keys[4];
        FillTagDataKeyNames(keys, MergeModuleMode);
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        return manager->ApplyDataTag(Model().get(), keys, block, start, length);
    }
    // Attaches the link to the frame itself and not to its text, again under the current merge
    // mode. The attaching call answers 1 for success.
    void LinkFrame(const std::string& key, const std::string& record, uint8_t locked = 0) {
        void* block = LinkBlock(key, record, locked);
        ASSERT_EQ(SetItemAttachedData(frame_, kItemLevel, kAttachedVarLink, block, GetPtrSize(block),
                                      MergeModuleMode),
                  1);
    }
    // Reads the key of the item's own link in the current mode. An item without a link gives
    // "none", which differs from an empty key. Decoding also frees the block that the lookup
    // returned.
    std::string KeyOfItem(const UIDRef& item) const {
        void* block = nullptr;
        int32_t length = 0;
        if (GetItemAttachedData(item, kItemLevel, kAttachedVarLink, &block, &length, MergeModuleMode) != 1)
            return "none";
        dbLinkRec link{};
        DecodeVarLinkRecAndFree(block, true, &link, 0);
        return datatagtest::PStr(link.key);
    }
    // The placeholder settings: every key becomes `text`.
    static void ReplaceEveryKeyBy(const std::string& text, uint8_t removeEmptyLinks = 0) {
        // Switches on just the key rule. The pattern takes in any key and the text replaces it, so
        // with "B7" the key A1 becomes B7. An empty text empties the key, and the removal flag
        // then decides whether the link goes.
        ChangeKeysSettings settings;
        settings.rules[kChangeKey].on = 1;
        datatagtest::SetPStr(settings.rules[kChangeKey].pattern, "*");
        settings.rules[kChangeKey].operation = 1;
        datatagtest::SetPStr(settings.rules[kChangeKey].text, text);
        settings.removeEmptyLinks = removeEmptyLinks;
        PlaceholderReplacements() = settings;
    }
    static std::u16string Translated(const char* key) {
        return PMString(key, PMString::kTranslateDuringCall).UTF16();
    }
    // Puts the expected proof text together from the translated chevrons, so the tests do not
    // spell them out.
    static std::u16string Proof(const std::u16string& shown) {
        return Translated("0x1B9B00kVNCVLeftChevronStringKey") + shown + Translated("0x1B9B00kVNCVRightChevronStringKey");
    }
};

// ---- key change ----------------------------------------------------------

TEST_F(TextLinkEdits, AKeyChangeGivesTheTextLinkANewTagWithAnEmptyTextAndTheOldValues) {
    UseData("k1,Paris,1\r\n");
    Open(u"AAAA BBBB");
    ASSERT_EQ(Tag(0, 4, "City", "5"), 0);
    ASSERT_EQ(Tag(5, 4, "Zip", "6"), 0);
    const std::vector<SeenTag> before = Tags();
    ASSERT_EQ(before.size(), 2u);

    VNCVChangeKeysTextCallback change(0, 0, PMString());
    PStr255 key;
    // The change looks at no pattern: both links get key 7, whatever key they had.
    change.SetNewKey(Key(key, "7"));
    EXPECT_EQ(RunOverStory(change), 0);

    std::string linkKey;
    EXPECT_EQ(TagAt(0, &linkKey), "0+4");
    EXPECT_EQ(linkKey, "7");
    EXPECT_EQ(TagAt(5, &linkKey), "5+4");
    EXPECT_EQ(linkKey, "7");
    const std::vector<SeenTag> after = Tags();
    ASSERT_EQ(after.size(), 2u);
    // The first three texts carry over and the fourth is emptied. The changed stamps show that the
    // tags were replaced and not edited in place.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        for (int t = 0; t < 3; ++t) EXPECT_EQ(after[i].texts[t], before[i].texts[t]) << "owner word and stored values";
        EXPECT_EQ(after[i].texts[3], "");
        EXPECT_NE(after[i].stamp, before[i].stamp);
    }
    EXPECT_NE(after[0].stamp, after[1].stamp) << "the two links stay two";
    EXPECT_EQ(Utf8(), "AAAA BBBB");
}

class ItemKeyChange : public TextLinkEdits {
protected:
    ItemKeyChange() : TextLinkEdits({"OutsideScript"}) { script_ = bustest::BusTestHost::Control(IID_ISCRIPTMODULE); }
    // The item's 'ZVQS' entry: its name and the values 1236 hands out.
    void ScriptEntry(const std::string& name) {
        // Request 1236 gives the name behind argument 2 and four more values behind arguments 4 to
        // 7. The values all differ, so a swapped or dropped one shows when the entry is written
        // back.
        ScriptedAnswer answer;
        answer.result = 0;
        std::vector<uint8_t> pstr(256, 0);
        pstr[0] = static_cast<uint8_t>(name.size());
        std::memcpy(pstr.data() + 1, name.data(), name.size());
        standin::ScriptedWrite write{Target::kBehindArg, 2, 0, pstr};
        answer.writes.push_back(write);
        answer.writes.push_back(standin::Write(Target::kBehindArg, 4, 0, uint8_t{9}));
        answer.writes.push_back(standin::Write(Target::kBehindArg, 5, 0, int32_t{11}));
        answer.writes.push_back(standin::Write(Target::kBehindArg, 6, 0, int32_t{22}));
        answer.writes.push_back(standin::Write(Target::kBehindArg, 7, 0, int32_t{33}));
        ASSERT_TRUE(script_->SetAnswer(1236, answer));
    }
    // An answer of 0 to request 2001 makes an item look as if it has a rule. The argument is what
    // storing that rule through 2003 answers, where 0 means stored.
    void ScriptRule(int32_t storeAnswer) {
        ScriptedAnswer hasRule;
        hasRule.result = 0;
        ASSERT_TRUE(rules_->SetAnswer(2001, hasRule));
        ScriptedAnswer store;
        store.result = storeAnswer;
        ASSERT_TRUE(rules_->SetAnswer(2003, store));
    }
    // Request 1259 writes the entry back, so an empty list means that the entry was left alone.
    std::vector<standin::RecordedCall> ScriptWrites() const { return CallsOf(script_.get(), 1259); }
    InterfacePtr<standin::IStandInControl> script_;
};

TEST_F(ItemKeyChange, ASequenceEntryTakesTheNewKeyOnlyWhenItsNameStartsWithSeqDash) {
    // The prefix is matched without regard to case and needs its dash, so seq-12 counts and SEQ12
    // does not. The first four characters stay as they were and the rest gives way to the new key:
    // SEQ-12 with key 7 becomes SEQ-7.
    const struct {
        const char* name;
        const char* renamed;  // null: not written back
    } cases[] = {{"SEQ-12", "SEQ-7"}, {"seq-12", "seq-7"}, {"SEQ", nullptr}, {"SEQ12", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(u"Hello");
        ScriptEntry(c.name);
        // Drops the calls of the previous round, so the count below belongs to this name alone.
        script_->ClearCalls();
        PStr255 key;
        EXPECT_EQ(ChangeKeysInPageItem(frame_, Key(key, "7"), 1), 0);
        const auto writes = ScriptWrites();
        if (!c.renamed) {
            EXPECT_TRUE(writes.empty());
            continue;
        }
        ASSERT_EQ(writes.size(), 1u);
        // The write passes the name behind argument 1, while the read gave it behind argument 2.
        // Byte 0 is the length and the letters start at byte 1.
        const std::vector<uint8_t>& name = writes[0].behindArg[1];
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.data() + 1), name[0]), c.renamed);
        EXPECT_EQ(writes[0].BehindArg<uint8_t>(4), 9) << "the other values go back as they came";
        EXPECT_EQ(writes[0].BehindArg<int32_t>(5), 11);
        EXPECT_EQ(writes[0].BehindArg<int32_t>(6), 22);
        EXPECT_EQ(writes[0].BehindArg<int32_t>(7), 33);
    }
}

TEST_F(ItemKeyChange, TheItemsLinkAndRuleGetTheKeyAndAFailedRuleStoreIsError335) {
    for (const int32_t storeAnswer : {0, 1}) {
        SCOPED_TRACE(storeAnswer);
        Open(u"Hello");
        LinkFrame("3", "City");
        ScriptEntry("SEQ-3");
        ScriptRule(storeAnswer);
        rules_->ClearCalls();
        script_->ClearCalls();
        // The engine status is a global, so an error from one round would show in the next. It is
        // cleared before each round and again after the loop.
        EngineStatus = 0;
        PStr255 key;
        ChangeKeysInPageItem(frame_, Key(key, "42"), 1);
        EXPECT_EQ(KeyOfItem(frame_), "42");
        EXPECT_EQ(ScriptWrites().size(), 1u) << "the entry is renamed either way";
        const auto stores = CallsOf(rules_.get(), 2003);
        ASSERT_EQ(stores.size(), 1u);
        // The rule block lies behind offset 128 of the request record. Its key is length-prefixed
        // at byte 261, so for 42 that byte holds 2 and the digits start at 262.
        const std::vector<uint8_t>& rule = stores[0].behindRecord.at(128);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(rule.data() + 262), rule[261]), "42");
        // A failed store sets the engine status to 335. The item link and the entry keep the new
        // key even then: the change is not rolled back.
        EXPECT_EQ(EngineStatus, storeAnswer == 0 ? 0 : 335);
    }
    EngineStatus = 0;
}

TEST_F(ItemKeyChange, AnItemWithoutLinkRuleOrEntryIsUntouchedAndAKeyTooLongChangesNothing) {
    Open(u"Hello");
    rules_->ClearCalls();
    PStr255 key;
    // Having nothing to change is not an error. The call answers 0 and sends no write request.
    EXPECT_EQ(ChangeKeysInPageItem(frame_, Key(key, "7"), 1), 0);
    EXPECT_EQ(KeyOfItem(frame_), "none");
    EXPECT_TRUE(CallsOf(rules_.get(), 2003).empty());
    EXPECT_TRUE(ScriptWrites().empty());

    // Now the item has everything a key change can touch, so even a partial change would be seen.
    LinkFrame("3", "City");
    ASSERT_EQ(Tag(0, 5, "City", "3"), 0);
    ScriptEntry("SEQ-3");
    ScriptRule(0);
    rules_->ClearCalls();
    script_->ClearCalls();
    datatest::ClearShown();
    // One character over the limit of 64 refuses the whole change. The answer is 1, one alert is
    // shown, and neither the two links nor the entry nor the rule is written.
    EXPECT_EQ(ChangeKeysInPageItem(frame_, Key(key, std::string(65, '9')), 1), 1);
    EXPECT_EQ(KeyOfItem(frame_), "3");
    std::string textKey;
    TagAt(0, &textKey);
    EXPECT_EQ(textKey, "3");
    EXPECT_TRUE(ScriptWrites().empty());
    EXPECT_TRUE(CallsOf(rules_.get(), 2003).empty());
    EXPECT_EQ(datatest::Alerts().size(), 1u);
    // 64 characters fit.
    EXPECT_EQ(ChangeKeysInPageItem(frame_, Key(key, std::string(64, '9')), 1), 0);
    EXPECT_EQ(KeyOfItem(frame_), std::string(64, '9'));
}

// Which links of a text frame a change type reaches: its frame link and the
// links of its text for 1, 2 and 4; nothing of it for 3 (frames without
// text) and for any other type.
TEST_F(ItemKeyChange, EachChangeTypeReachesItsLinksOfATextFrame) {
    // Types 3 and 5 leave both keys at 3, yet the call still answers 0. The answer therefore does
    // not tell whether any link was reached.
    const struct {
        int16_t type;
        const char* frameKey;
        const char* textKey;
    } cases[] = {{1, "42", "42"}, {2, "42", "42"}, {3, "3", "3"}, {4, "42", "42"}, {5, "3", "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Open(u"Hello");
        LinkFrame("3", "City");
        ASSERT_EQ(Tag(0, 5, "City", "3"), 0);
        EngineStatus = 0;
        PStr255 key;
        EXPECT_EQ(ChangeKeysInPageItem(frame_, Key(key, "42"), c.type), 0);
        EXPECT_EQ(KeyOfItem(frame_), c.frameKey);
        std::string textKey;
        TagAt(0, &textKey);
        EXPECT_EQ(textKey, c.textKey);
    }
    EngineStatus = 0;
}

// ---- search-and-replace and removal ---------------------------------------

TEST_F(TextLinkEdits, AKeyEmptiedBySearchAndReplaceRemovesTheTextLinkOnlyWhenAskedAndTheWalkGoesOn) {
    UseData("k1,Paris,1\r\n");
    // Both rounds empty the keys A1 and A2. With the flag off, the links stay and keep their old
    // keys, as an empty key is not stored. With it on, the tags go and their text remains.
    for (const uint8_t removeEmpty : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(removeEmpty);
        Open(u"AAAA BBBB");
        ASSERT_EQ(Tag(0, 4, "City", "A1"), 0);
        ASSERT_EQ(Tag(5, 4, "Zip", "A2"), 0);
        ReplaceEveryKeyBy("", removeEmpty);
        VNCVSrchRplcPhTextCallback replace(0, 0, PMString());
        EXPECT_EQ(RunOverStory(replace), 0);
        std::string key;
        EXPECT_EQ(TagAt(0, &key), removeEmpty ? "none" : "0+4");
        if (!removeEmpty) {
            EXPECT_EQ(key, "A1");
        }
        EXPECT_EQ(TagAt(5, &key), removeEmpty ? "none" : "5+4") << "the second link is reached too";
        EXPECT_EQ(Utf8(), "AAAA BBBB");
    }
}

// A rename edits the tag in place, so the stamp stays the same. The key change above makes a new
// tag with a new stamp instead.
TEST_F(TextLinkEdits, ARenamedKeyIsStoredInTheSameTag) {
    UseData("k1,Paris,1\r\n");
    Open(u"AAAA");
    ASSERT_EQ(Tag(0, 4, "City", "A1"), 0);
    const std::vector<SeenTag> before = Tags();
    ReplaceEveryKeyBy("B7");
    VNCVSrchRplcPhTextCallback replace(0, 0, PMString());
    RunOverStory(replace);
    std::string key;
    EXPECT_EQ(TagAt(0, &key), "0+4");
    EXPECT_EQ(key, "B7");
    ASSERT_EQ(Tags().size(), 1u);
    EXPECT_EQ(Tags()[0].stamp, before[0].stamp);
}

TEST_F(TextLinkEdits, RemovalKeepsTheTextAndTakesOnlyTheActiveModesMark) {
    UseData("k1,Paris,1\r\n");
    Open(u"AAAA BBBB");
    ASSERT_EQ(Tag(0, 4, "City", "1"), 0);
    // The second tag is made in mode 1 and belongs to that mode, so the removal in mode 0 must
    // pass it by. The mode is switched again below to read the tag back, and ends at 0 because it
    // is a global.
    MergeModuleMode = 1;
    ASSERT_EQ(Tag(5, 4, "City", "2"), 0);
    MergeModuleMode = 0;
    VNCVRemoveInfoCallback remove(0, 0, PMString());
    EXPECT_EQ(RunOverStory(remove), 0);
    EXPECT_EQ(Utf8(), "AAAA BBBB");
    EXPECT_EQ(TagAt(0), "none");
    MergeModuleMode = 1;
    EXPECT_EQ(TagAt(5), "5+4") << "the Vendora link survives";
    MergeModuleMode = 0;
}

// ---- proof, optimisation, toggle, trace -------------------------------------

TEST_F(TextLinkEdits, TheProofTextShowsTheKeyUnlessItIsOneAloneAndReplacesTheWholeLink) {
    UseData("k1,Paris,1\r\n");
    // Key 3 is shown with both flags off. Key 1 is left out unless several keys are in use or the
    // placeholder flag is set, so it gives Price in one row and Price(1) in two. The last row
    // covers a link of a single character, which is replaced whole as well.
    const struct {
        std::u16string text;
        int32_t length;
        const char* key;
        int16_t several, placeholder;
        std::u16string shown;
    } cases[] = {
        {u"Hello world", 5, "3", 0, 0, u"Price(3)"},  {u"Hello world", 5, "1", 0, 0, u"Price"},
        {u"Hello world", 5, "1", 1, 0, u"Price(1)"},  {u"Hello world", 5, "1", 0, 1, u"Price(1)"},
        {u"H world", 1, "3", 0, 0, u"Price(3)"},
    };
    // The cases set the flag under one name while the proof code may read it under the other, so
    // the test depends on both names meaning one variable.
    ASSERT_EQ(&ProofShowKeyFlag, &PlaceholderKeyFlag) << "one flag under both names";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "/" + std::to_string(c.several) + std::to_string(c.placeholder));
        Open(c.text);
        ASSERT_EQ(Tag(0, c.length, "Price", c.key), 0);
        severalKeysInUse = c.several;
        PlaceholderKeyFlag = c.placeholder;
        VNCVProofStoryCallback proof(0, 0, PMString());
        EXPECT_EQ(RunOverStory(proof), 0);
        EXPECT_EQ(Text(), Proof(c.shown) + u" world");
        // Price(3) has eight characters and each chevron adds one, so a tag that started as 0+5
        // ends as 0+10.
        EXPECT_EQ(TagAt(0), "0+" + std::to_string(Proof(c.shown).size())) << "the link covers the proof text";
    }
}

TEST_F(TextLinkEdits, OptimisingKeepsTheFirstCharacterOfEachLinkUnlessLinkOrRecordForbidsIt) {
    UseData("k1,Paris,1\r\n");
    // The link has a lock flag of its own, while the record has a lock and a no-data flag. The
    // cases set one flag at a time, to show that each alone keeps the text whole.
    AddLink("Locked", "city", [](ExtractionRecord& r) { r.locked = 1; });
    AddLink("NoData", "city", [](ExtractionRecord& r) { r.nodata = 1; });
    const struct {
        const char* record;
        uint8_t lockedLink;
        std::u16string expected;
    } cases[] = {{"City", 0, u"A rest"},
                 {"City", 1, u"ABCDEFGHIJ rest"},
                 {"Locked", 0, u"ABCDEFGHIJ rest"},
                 {"NoData", 0, u"ABCDEFGHIJ rest"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.record) + std::to_string(c.lockedLink));
        Open(u"ABCDEFGHIJ rest");
        ASSERT_EQ(TagBlock(0, 10, LinkBlock("1", c.record, c.lockedLink)), 0);
        VNCVOptimizeStoryCallback optimise(0, 0, PMString());
        EXPECT_EQ(RunOverStory(optimise), 0);
        EXPECT_EQ(Text(), c.expected);
        // The length tells the cases apart. "A rest" has 6 characters and was cut, so its tag
        // shrinks to 0+1. An untouched text has 15 and keeps its tag at 0+10.
        EXPECT_EQ(TagAt(0), c.expected.size() == 6 ? "0+1" : "0+10");
    }
}

TEST_F(TextLinkEdits, TracingShowsEachLinkUntilNo) {
    UseData("k1,Paris,1\r\n");
    Open(u"AAAA BBBB CCCC");
    ASSERT_EQ(Tag(0, 4, "City", "1"), 0);
    ASSERT_EQ(Tag(5, 4, "City", "2"), 0);
    ASSERT_EQ(Tag(10, 4, "City", "3"), 0);
    datatest::ClearShown();
    // Button 1 goes on and button 2 means no. With three links and two alerts, the third link is
    // never shown.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 1 },
                               { "alert": { "kind": "question" }, "press": 2 } ])");
    VNCVTraceStoryCallback trace;
    EXPECT_EQ(RunOverStory(trace), 0);
    // A no is not an error: the walk still answers 0, and the callback remembers that it was
    // stopped.
    EXPECT_EQ(trace.Stopped(), 1);
    EXPECT_EQ(datatest::Alerts().size(), 2u);
    EXPECT_EQ(Utf8(), "AAAA BBBB CCCC");
}

TEST_F(TextLinkEdits, TogglingShowsTheTagTextAndTwiceRestoresTheFirstText) {
    UseData("k1,Paris,1\r\n");
    Open(u"Spare and Hi");
    ASSERT_EQ(Tag(0, 5, "City", "1"), 0);   // its text is the tag's text ("Spare")
    ASSERT_EQ(Tag(10, 2, "City", "2"), 0);  // another text
    // The display state is read and not assumed, since the checks below need just that it flips
    // and flips back.
    const int16_t shown = AreDataTagsDisplayed();
    InterfacePtr<ICommandProcessor> steps(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    const int32_t before = steps->GetUndoStepCount(doc_->DB());
    ASSERT_EQ(ToggleTagDisplay(), 0);
    EXPECT_NE(AreDataTagsDisplayed(), shown);
    // One toggle has to be one undo step, however many links it rewrites. Steps are numbered from
    // 0, so the new step has the index that was the count before.
    ASSERT_EQ(steps->GetUndoStepCount(doc_->DB()), before + 1);
    EXPECT_EQ(steps->GetUndoStepName(doc_->DB(), before).GetUTF8String(), "0x1B9B00kVNCVDisplaySequenceStringKey");
    EXPECT_EQ(Utf8(), "Spare and Spare");
    EXPECT_EQ(TagAt(10), "10+5") << "the link covers the new text";
    ToggleTagDisplay();
    EXPECT_EQ(AreDataTagsDisplayed(), shown);
    EXPECT_EQ(TagAt(0), "0+5");
    EXPECT_EQ(Utf8(), "Spare and Spare") << "the host keeps one tag text: the second toggle writes the same";
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    // Two toggles made two steps, so it takes two undos to get back to the first text.
    ASSERT_TRUE(processor->Undo(doc_->DB()));
    ASSERT_TRUE(processor->Undo(doc_->DB()));
    EXPECT_EQ(Utf8(), "Spare and Hi") << "each toggle is one step";
}

// ---- link assignment ---------------------------------------------------------

TEST_F(TextLinkEdits, AssigningALinkTagsTheReplacementLessTheDroppedLastCharacterAsOneTag) {
    UseData("k1,Paris,1\r\n");
    dbLinkRec link{};
    datatagtest::SetPStr(link.key, "k1");
    datatagtest::SetPStr(link.extractionRecord, "City");
    const PMString four("ABCD", PMString::kNoTranslate);
    // The flag shortens the tag and not the text. With it set, all of ABCD still goes into the
    // story but the tag covers ABC, so the reported length is 3.
    for (const int16_t dropLast : {int16_t{1}, int16_t{0}}) {
        Open(u"Hello world");
        int32_t start = -1, length = -1;
        EXPECT_EQ(AssignVarLinkToText(Model().get(), 0, 5, &four, dropLast, &link, &start, &length, 0), 0);
        EXPECT_EQ(Utf8(), "ABCD world");
        EXPECT_EQ(TagAt(0), dropLast ? "0+3" : "0+4");
        EXPECT_EQ(length, dropLast ? 3 : 4);
    }
    // Without a replacement the text stays and the range is tagged as it is. The earlier tags at
    // 0+2 and 3+2 lie within the range and give way to the single new one.
    Open(u"Hello world");
    ASSERT_EQ(Tag(0, 2, "City", "1"), 0);
    ASSERT_EQ(Tag(3, 2, "Zip", "2"), 0);
    EXPECT_EQ(AssignVarLinkToText(Model().get(), 0, 5, nullptr, 0, &link, nullptr, nullptr, 0), 0);
    EXPECT_EQ(TagAt(0), "0+5") << "one tag over the range";
    // A status other than 0 that is passed in comes back as the result.
    EXPECT_EQ(AssignVarLinkToText(Model().get(), 0, 5, nullptr, 0, &link, nullptr, nullptr, 7), 7);
}

// ---- passes -------------------------------------------------------------------

TEST_F(TextLinkEdits, TheStartUpInstallsTheConversionPasses) {
    // The engine reaches these passes through function pointers. A hook left unset or pointed at
    // another function shows here, while tests that call the passes directly would not notice it.
    EXPECT_EQ(RequestHooks().optimizeLinksPass, &OptimizeLinksPass);
    EXPECT_EQ(RequestHooks().deleteItemGroups, &DeleteItemGroupsPass);
    EXPECT_EQ(RunHooks().proofLinksPass, &ProofFramesAndTextPass);
    EXPECT_EQ(BusWork().deleteTessaryItems, &DeleteTessaryItemsFromBus);
    EXPECT_EQ(ChangeKeysInPageItemHook, &ChangeKeysInPageItem);
}

TEST_F(TextLinkEdits, TheOptimisationCutsLinkedFramesAndTextLinksAndTheProofPassTakesTextToo) {
    UseData("k1,Paris,1\r\n");
    AppPrefs().showProgress = 0;
    AppPrefs().mergePassOrder = 0;
    Open(u"ABCDEFGHIJ rest");
    ASSERT_EQ(Tag(0, 10, "City", "1"), 0);
    ASSERT_EQ(OptimizeLinksPass(doc_->Doc()), 0);
    EXPECT_EQ(Utf8(), "A rest");

    // The frame link covers the whole text of the frame, so Hello is cut down to H.
    Open(u"Hello");
    LinkFrame("1", "City");
    ASSERT_EQ(OptimizeLinksPass(doc_->Doc()), 0);
    EXPECT_EQ(Utf8(), "H");

    Open(u"Hello world");
    ASSERT_EQ(Tag(0, 5, "Price", "3"), 0);
    ASSERT_EQ(ProofFramesAndTextPass(doc_->Doc()), 0);
    EXPECT_EQ(Text(), Proof(u"Price(3)") + u" world");

    // With pass order 2 the optimisation leaves the text link alone. Under order 0 the same
    // document was cut to "A rest".
    AppPrefs().mergePassOrder = 2;
    Open(u"ABCDEFGHIJ rest");
    ASSERT_EQ(Tag(0, 10, "City", "1"), 0);
    ASSERT_EQ(OptimizeLinksPass(doc_->Doc()), 0);
    EXPECT_EQ(Utf8(), "ABCDEFGHIJ rest");
}

}  // namespace

// ---- placed item groups and bar-code frames ---------------------------------

namespace {

class ItemGroupRemoval : public TextLinkEdits {
protected:
    ItemGroupRemoval() : TextLinkEdits({"FakeTessary", "FakeQuadrix"}) {
        groups_ = bustest::BusTestHost::Control(IID_ITESSARYMODULE);
        quadrix_ = bustest::BusTestHost::Control(IID_IQDXMMODULE);
        BusJobFlags = BusJobFlagBytes{};
    }
    ~ItemGroupRemoval() override { BusJobFlags = BusJobFlagBytes{}; }
    // Two graphic frames and a text frame, each linked to `record`.
    void OpenLinkedItems(const std::string& record, uint8_t lockedLink = 0) {
        doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{R"({
          "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
          "spreads": [{"pages": [{"size": [612, 792]}], "items": [
            {"type": "frame", "content": "graphic", "bounds": [0, 0, 100, 100]},
            {"type": "frame", "content": "graphic", "bounds": [200, 0, 300, 100]},
            {"type": "frame", "content": "text", "bounds": [0, 200, 300, 300],
             "text": {"paragraphs": [{"runs": [{"text": "Hello"}]}]}}]}]})"});
        // Each item gets a block of its own. Items 0 and 1 are the graphic frames and item 2 is
        // the text frame, an order the tests rely on.
        for (int32_t i = 0; i < 3; ++i) {
            void* block = LinkBlock("1", record, lockedLink);
            ASSERT_EQ(SetItemAttachedData(doc_->Item(i), kItemLevel, kAttachedVarLink, block, GetPtrSize(block),
                                          MergeModuleMode),
                      1);
        }
    }
    // The scripted answer does not depend on the item, so all three items count as placed groups,
    // the text frame too. Earlier calls are cleared so that removals are counted from here.
    void EveryItemIsAPlacedGroup() {
        ScriptedAnswer group;
        group.result = 0;
        group.writes.push_back(standin::Write(Target::kBehindArg, 2, 0, uint8_t{1}));
        group.writes.push_back(standin::Write(Target::kBehindArg, 3, 0, uint8_t{1}));
        ASSERT_TRUE(groups_->SetAnswer(58, group));
        groups_->ClearCalls();
    }
    std::vector<UID> Removed() const {
        std::vector<UID> removed;
        for (const auto& call : CallsOf(groups_.get(), 59)) {
            UIDRef item;
            std::memcpy(static_cast<void*>(&item), call.behindArg[0].data(), sizeof item);
            removed.push_back(item.GetUID());
        }
        return removed;
    }
    static std::size_t QuestionsAsked() {
        std::size_t n = 0;
        for (const auto& e : datatest::ShownEvents(host::ui::UIEvent::Kind::Dialog))
            if (e.subject.find("/292") != std::string::npos && e.detail == "opened") ++n;
        return n;
    }
    // The stop word is optional, and without one the walk gets a null pointer. Its final value is
    // dropped here, so the tests judge a stop by the removals and the questions.
    int16_t Walk(bool withStopWord) {
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_->Doc()));
        int16_t stop = 0;
        return DeleteTessaryItemsWalk(document.get(), withStopWord ? &stop : nullptr);
    }
    InterfacePtr<standin::IStandInControl> groups_, quadrix_;
};

TEST_F(ItemGroupRemoval, GroupsOfRecordsWithDataGoWithoutAQuestionAndNeverFromATextFrame) {
    UseData("k1,Paris,1\r\n");
    AddLink("Group", "city");
    OpenLinkedItems("Group");
    EveryItemIsAPlacedGroup();
    datatest::ClearShown();
    EXPECT_EQ(Walk(false), 0);
    const std::vector<UID> removed = Removed();
    EXPECT_EQ(removed.size(), 2u);
    for (UID uid : removed) EXPECT_NE(uid, doc_->Item(2).GetUID()) << "the text frame keeps its group";
    EXPECT_EQ(QuestionsAsked(), 0u);
}

TEST_F(ItemGroupRemoval, LockedLinksAndLockedRecordsKeepTheirGroups) {
    UseData("k1,Paris,1\r\n");
    AddLink("Group", "city");
    AddLink("Locked", "city", [](ExtractionRecord& r) { r.locked = 1; });
    // First the link is locked and its record is not, then the other way round. Either lock alone
    // keeps the group.
    for (const auto& [record, locked] : {std::pair<const char*, uint8_t>{"Group", 1}, {"Locked", 0}}) {
        SCOPED_TRACE(record);
        OpenLinkedItems(record, locked);
        EveryItemIsAPlacedGroup();
        EXPECT_EQ(Walk(false), 0);
        EXPECT_TRUE(Removed().empty());
    }
}

TEST_F(ItemGroupRemoval, WithNoDataTheFirstGroupAsksAndTheAnswerDecides) {
    UseData("k1,Paris,1\r\n");
    AddLink("Group", "city", [](ExtractionRecord& r) { r.nodata = 1; });
    // Remove, remembered: both groups go after one question.
    OpenLinkedItems("Group");
    EveryItemIsAPlacedGroup();
    datatest::ClearShown();
    hosttest::LoadUIScript(R"([ { "dialog": 292, "do": [ { "set": "0x1B9DF4", "state": 2 },
                                                        { "press": "0x1B9DF1" } ] } ])");
    EXPECT_EQ(Walk(false), 0);
    EXPECT_EQ(Removed().size(), 2u);
    // Two removals after one question show that the remembered answer was used for the second
    // group.
    EXPECT_EQ(QuestionsAsked(), 1u);

    // Keep, in a walk with a stop word: nothing goes and the walk ends.
    OpenLinkedItems("Group");
    EveryItemIsAPlacedGroup();
    datatest::ClearShown();
    hosttest::LoadUIScript(R"([ { "dialog": 292, "do": [ { "press": "0x1B9DF0" } ] } ])");
    // Keeping the first group ends the walk when it has a stop word, so the second group is not
    // asked about.
    EXPECT_EQ(Walk(true), 0);
    EXPECT_TRUE(Removed().empty());
    EXPECT_EQ(QuestionsAsked(), 1u);

    // Closed without an answer, each time: the opener's preset removes each
    // group, and not remembering asks again.
    OpenLinkedItems("Group");
    EveryItemIsAPlacedGroup();
    datatest::ClearShown();
    hosttest::LoadUIScript(R"([ { "dialog": 292, "do": [ { "set": "0x1B9DF4", "state": 2 },
                                                        { "press": "kCancelButtonWidgetID" } ] },
                                { "dialog": 292, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    EXPECT_EQ(Walk(false), 0);
    EXPECT_EQ(Removed().size(), 2u);
    EXPECT_EQ(QuestionsAsked(), 2u) << "the box counts only with an answer";

    // Under automation without alerts nothing is asked and the preset holds.
    OpenLinkedItems("Group");
    EveryItemIsAPlacedGroup();
    datatest::ClearShown();
    BusJobFlags.automation = 1;
    BusJobFlags.showAlerts = 0;
    // A stop word does not end the walk by itself. Nothing is kept here, so both groups go.
    EXPECT_EQ(Walk(true), 0);
    EXPECT_EQ(Removed().size(), 2u);
    EXPECT_EQ(QuestionsAsked(), 0u);
}

TEST_F(ItemGroupRemoval, TheBusRequestWalksTheDocument) {
    UseData("k1,Paris,1\r\n");
    AddLink("Group", "city");
    OpenLinkedItems("Group");
    EveryItemIsAPlacedGroup();
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_->Doc()));
    // The buffer starts with a length byte of 5, so the zero found afterwards shows that the
    // request emptied the string.
    uint8_t text[256] = {5, 'x'};
    ASSERT_NE(BusWork().deleteTessaryItems, nullptr);
    EXPECT_EQ(BusWork().deleteTessaryItems(document.get(), text), 0);
    EXPECT_EQ(Removed().size(), 2u);
    EXPECT_EQ(text[0], 0);
    // This drops the recorded calls but not the scripted answer, so the second hook finds the same
    // two groups. It takes a document reference where the bus hook takes the document interface.
    groups_->ClearCalls();
    EXPECT_EQ(RequestHooks().deleteItemGroups(doc_->Doc()), 0);
    EXPECT_EQ(Removed().size(), 2u);
}

TEST_F(ItemGroupRemoval, ABarcodeFramesLinksKeepTheirText) {
    UseData("k1,Paris,1\r\n");
    ScriptedAnswer barcode;
    barcode.result = 0;
    barcode.writes.push_back(standin::Write(Target::kBehindArg, 6, 0, uint8_t{1}));
    barcode.writes.push_back(standin::Write(Target::kBehindArg, 9, 0, uint8_t{1}));
    ASSERT_TRUE(quadrix_->SetAnswer(1330, barcode));
    // The same text is tried twice: through its text link with the story callback, then through a
    // link on the frame with the frame callback. Without the bar-code answer the first would cut
    // it to "A rest".
    Open(u"ABCDEFGHIJ rest");
    ASSERT_EQ(Tag(0, 10, "City", "1"), 0);
    VNCVOptimizeStoryCallback text(0, 0, PMString());
    RunOverStory(text);
    EXPECT_EQ(Utf8(), "ABCDEFGHIJ rest");
    LinkFrame("1", "City");
    VNCVOptimizeTextFrameCallback frame(0, 0, PMString(), 2);
    UIDRef item = frame_;
    int16_t stop = 0;
    frame.ProcessFrame(item, &stop);
    EXPECT_EQ(Utf8(), "ABCDEFGHIJ rest");
}

// The bar-code cases of the parameter walk: a "_BARCODE_" or "_KVT_BARCODE_"
// format or record name flags bar-code links, PostNet and USPS Intelligent
// Mail do not; a link reading bar-code frame data is named unless its item
// is itself a bar-code frame.
TEST_F(ItemGroupRemoval, TheParameterWalkFlagsBarcodeLinksButNotPostalOnes) {
    UseData("k1,Paris,1\r\n");
    // Looks the keywords up in the string table, so the test does not spell out the names the walk
    // compares with.
    const auto translated = [](const char* key) {
        PMString text(key, PMString::kTranslateDuringCall);
        text.Translate();
        return text.GetUTF8String();
    };
    const auto format = [](const std::string& name) {
        // The returned function outlives this call, so it holds its own copy of the name.
        return [name](ExtractionRecord& r) { datatagtest::SetPStr(r.dataFormatName, name); };
    };
    AddLink("Bar", "city", format("_BARCODE_EAN13"));
    AddLink("_KVT_BARCODE_QR", "city");
    AddLink("Post", "city", format(translated("0x1B9D00kVNCVKeywordLinksBarcodePostnetKeywordStringKey")));
    AddLink("Mail", "city", format(translated("0x1B9D00kVNCVKeywordLinksBarcodeUSPSIMKeywordStringKey")));
    const std::string read = translated("0x1B9D00kVNCVKeywordLinksReadQuadrixDataKeywordStringKey");
    AddLink("Read", "city", [read](ExtractionRecord& r) {
        r.type = 0;
        datatagtest::SetPStr(r.dataFunctionName, read);
    });
    const struct {
        const char* record;
        int16_t barcode;
    } cases[] = {{"Bar", 1}, {"_KVT_BARCODE_QR", 1}, {"Post", 0}, {"Mail", 0}, {"City", 0}};
    // Bar is flagged through its data format and _KVT_BARCODE_QR through its record name, while
    // City has neither mark. Each frame counts as one link, and since none of these records reads
    // bar-code data, the reported name stays empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        Open(u"Hello");
        LinkFrame("1", c.record);
        LinkParameterTally tally;
        VNCVGetCvFrameParamsCallback parameters(0, PMString(), 2, &tally);
        ASSERT_EQ(parameters.GetStatus(), 0);
        UIDRef item = frame_;
        int16_t stop = 0;
        parameters.ProcessFrame(item, &stop);
        EXPECT_EQ(tally.linkCount, 1);
        EXPECT_EQ(tally.usesBarcode, c.barcode);
        EXPECT_TRUE(tally.firstReadBarcodeName.IsEmpty());
    }
    for (const bool barcodeFrame : {false, true}) {
        SCOPED_TRACE(barcodeFrame);
        // An answer left from another round could make the frame count as a bar-code frame, so
        // answers are cleared first. Without one, the record Read is named. With one, the name
        // stays empty.
        quadrix_->ClearAnswers();
        if (barcodeFrame) {
            ScriptedAnswer holds = standin::AnswerStatus(0, 0);
            holds.writes.push_back(standin::Write(Target::kBehindArg, 6, 0, uint8_t{1}));
            ASSERT_TRUE(quadrix_->SetAnswer(1330, holds));
        }
        Open(u"Hello");
        LinkFrame("1", "Read");
        LinkParameterTally tally;
        VNCVGetCvFrameParamsCallback parameters(0, PMString(), 2, &tally);
        UIDRef item = frame_;
        int16_t stop = 0;
        parameters.ProcessFrame(item, &stop);
        EXPECT_EQ(tally.firstReadBarcodeName.GetUTF8String(), barcodeFrame ? "" : "Read");
    }
}

// Proofing a bar-code frame takes the data tags off its story and hands the
// proof text to the bar-code plug-in; the story's text stays.
TEST_F(ItemGroupRemoval, ProofingABarcodeFrameMakesItsBarcodeFromTheProofText) {
    UseData("k1,Paris,1\r\n");
    ScriptedAnswer holds = standin::AnswerStatus(0, 0);
    holds.writes.push_back(standin::Write(Target::kBehindArg, 6, 0, uint8_t{1}));
    ASSERT_TRUE(quadrix_->SetAnswer(1330, holds));
    Open(u"ABCDEFGHIJ rest");
    ASSERT_EQ(Tag(0, 10, "City", "1"), 0);
    // Both the text and the frame are linked, so the test can show that proofing the frame also
    // clears the tags in its story.
    LinkFrame("1", "City");
    quadrix_->ClearCalls();
    VNCVProofFrameCallback proof(0, 0, PMString(), 2);
    ASSERT_EQ(proof.GetStatus(), 0);
    UIDRef item = frame_;
    int16_t stop = 0;
    proof.ProcessFrame(item, &stop);
    // The callback's own answer is not looked at, so an error would have to show in the engine
    // status.
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(Utf8(), "ABCDEFGHIJ rest");
    EXPECT_EQ(TagAt(0), "none") << "the story's data tags are removed";
    const auto made = CallsOf(quadrix_.get(), 1334);
    ASSERT_EQ(made.size(), 1u);
    // Key 1 alone is not shown, so the proof reads City without (1). Its length is counted in
    // bytes: 4 for City and 2 for each chevron, plus those of the box text that ends it.
    PMString expected("0x1B9B00kVNCVLeftChevronStringKey", PMString::kTranslateDuringCall);
    expected.Translate();
    PMString right("0x1B9B00kVNCVRightChevronStringKey", PMString::kTranslateDuringCall);
    right.Translate();
    PMString box("0x1B9B00kVNCVBoxTagProofStringKey", PMString::kTranslateDuringCall);
    box.Translate();
    // As UTF-8, what the plug-in reads: the chevrons are two bytes each.
    const std::string text = expected.GetUTF8String() + "City" + right.GetUTF8String() + box.GetUTF8String();
    EXPECT_EQ(made[0].BehindArg<int32_t>(3), static_cast<int32_t>(text.size())) << "the proof text's length";
}

}  // namespace

namespace {

// Without the item-group plug-in the walk changes nothing and answers 0.
TEST_F(TextLinkEdits, WithoutTheItemGroupPlugInNothingIsRemoved) {
    UseData("k1,Paris,1\r\n");
    Open(u"Hello");
    LinkFrame("1", "City");
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_->Doc()));
    EXPECT_EQ(DeleteTessaryItemsWalk(document.get(), nullptr), 0);
    EXPECT_EQ(KeyOfItem(frame_), "1");
}

}  // namespace

// ---- whole-document link passes and the proof of one item --------------------

namespace {

TEST_F(TextLinkEdits, RemovingLinkInformationTakesFrameAndTextLinksOfTheModeInOneStep) {
    UseData("k1,Paris,1\r\n");
    Open(u"AAAA BBBB");
    LinkFrame("1", "City");
    ASSERT_EQ(Tag(0, 4, "City", "1"), 0);
    MergeModuleMode = 1;
    ASSERT_EQ(Tag(5, 4, "City", "2"), 0);
    // Back in mode 0, the removal should take the frame link and the first text link and leave the
    // one made in mode 1.
    MergeModuleMode = 0;
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    const int32_t steps = processor->GetUndoStepCount(doc_->DB());
    RemoveLinkInfo();
    // Frame and text links go in a single undo step, so the one undo below has to bring both back.
    EXPECT_EQ(processor->GetUndoStepCount(doc_->DB()), steps + 1);
    EXPECT_EQ(KeyOfItem(frame_), "none");
    EXPECT_EQ(TagAt(0), "none");
    EXPECT_EQ(Utf8(), "AAAA BBBB");
    MergeModuleMode = 1;
    EXPECT_EQ(TagAt(5), "5+4");
    // Links are read in the current mode, so it must be 0 again before the restored ones are
    // checked.
    MergeModuleMode = 0;
    ASSERT_TRUE(processor->Undo(doc_->DB()));
    EXPECT_EQ(KeyOfItem(frame_), "1");
    EXPECT_EQ(TagAt(0), "0+4");
}

TEST_F(TextLinkEdits, RemovingLinkInformationFromADocumentWithoutStoriesStillTakesFramesAndPageRules) {
    UseData("k1,Paris,1\r\n");
    doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "graphic", "bounds": [0, 0, 100, 100]}]}]})"});
    // Open did not make this document, so the frame is set by hand for the linking helper and the
    // checks.
    frame_ = doc_->Item(0);
    LinkFrame("1", "City");
    rules_->ClearCalls();
    datatest::ClearShown();
    RemoveLinkInfo();
    EXPECT_EQ(KeyOfItem(frame_), "none");
    // The document has one page, so one request 2033 is expected. Having no story must not end the
    // removal before it gets to the pages.
    EXPECT_EQ(CallsOf(rules_.get(), 2033).size(), 1u) << "the page's rule information goes too";
    EXPECT_TRUE(datatest::Alerts().empty());
}

TEST_F(TextLinkEdits, SearchAndReplaceOfPlaceholdersRewritesFrameAndTextLinks) {
    UseData("k1,Paris,1\r\n");
    Open(u"AAAA BBBB");
    LinkFrame("A1", "City");
    ASSERT_EQ(Tag(0, 4, "City", "A1"), 0);
    // The command takes no arguments and reads these global settings. One rule serves both kinds
    // of link: A1 becomes B7 on the frame and in the text.
    ReplaceEveryKeyBy("B7");
    SearchReplacePlaceholders();
    EXPECT_EQ(KeyOfItem(frame_), "B7");
    std::string key;
    EXPECT_EQ(TagAt(0, &key), "0+4");
    EXPECT_EQ(key, "B7");
}

TEST_F(TextLinkEdits, ProofingAGroupProofsEveryFrameInIt) {
    UseData("k1,Paris,1\r\n");
    doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "group", "items": [
          {"type": "frame", "content": "text", "bounds": [0, 0, 300, 100],
           "text": {"paragraphs": [{"runs": [{"text": "Hello one"}]}]}},
          {"type": "frame", "content": "text", "bounds": [0, 200, 300, 300],
           "text": {"paragraphs": [{"runs": [{"text": "Hello two"}]}]}}]}]}]})"});
    const UIDRef group = doc_->Item(0);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(group));
    // The loop below asks for children 0 and 1, so both frames must really be in the group.
    ASSERT_TRUE(node && node->GetChildCount() == 2);
    std::vector<UIDRef> stories;
    for (int32_t i = 0; i < 2; ++i) {
        // The helpers work on the fixture's current frame and story, so both are pointed at each
        // child in turn. The stories are kept because the last loop has to switch between them
        // again.
        frame_ = UIDRef(doc_->DB(), node->GetChildUID(i));
        story_ = datatagtest::StoryOfFrame(frame_);
        stories.push_back(story_);
        ASSERT_EQ(Tag(0, 5, "Price", "3"), 0);
    }
    // Given a group, the proof goes down to its children. The linked Hello turns into the proof
    // text in both stories, and the word after it stays.
    EXPECT_EQ(ProofDocument(group), 0);
    for (int32_t i = 0; i < 2; ++i) {
        story_ = stories[i];
        EXPECT_EQ(Text(), Proof(u"Price(3)") + (i == 0 ? u" one" : u" two"));
    }
}

}  // namespace

namespace {

TEST_F(TextLinkEdits, TheMenuConvertsTheFrontDocumentsLinksToTags) {
    UseData("k1,Paris,1\r\n");
    Open(u"Hello");
    ASSERT_EQ(Tag(0, 5, "City", "k1"), 0);
    DispatchMenuAction(nullptr, ActionID{0x1B9C01}, nullptr);
    const std::string text = Utf8();
    // A search from the back limited to position 0 can match just at the start, so this checks
    // that the text begins with the opening tag. The key and the record name come first in that
    // tag.
    EXPECT_EQ(text.rfind("<!$k1; City; ", 0), 0u) << text;
    EXPECT_NE(text.find(">Hello<!!>"), std::string::npos) << text;
    // The link now stands in the text as written tags, so the data tag itself must be gone. The
    // position is looked up because the opening tag has pushed Hello to the right.
    EXPECT_EQ(TagAt(text.find("Hello")), "none");
}

TEST_F(TextLinkEdits, TheMenuTogglesTheTagDisplayAndRemovesLinkInformationOnlyAfterContinue) {
    UseData("k1,Paris,1\r\n");
    Open(u"Hello");
    ASSERT_EQ(Tag(0, 5, "City", "k1"), 0);
    LinkFrame("1", "City");
    const int16_t shown = AreDataTagsDisplayed();
    DispatchMenuAction(nullptr, ActionID{0x1B9B0B}, nullptr);
    EXPECT_NE(AreDataTagsDisplayed(), shown);
    EXPECT_EQ(Utf8(), "Spare") << "the link shows its tag text";
    // The second toggle brings back the display state but not the word Hello. From here on the
    // link covers Spare, which is five characters long as well.
    DispatchMenuAction(nullptr, ActionID{0x1B9B0B}, nullptr);
    EXPECT_EQ(AreDataTagsDisplayed(), shown);

    datatest::ClearShown();
    // Button 2 is Abort and button 1 is Continue. The answer is loaded before the action because
    // the question comes up while the action runs.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 2 } ])");
    DispatchMenuAction(nullptr, ActionID{0x1B9B25}, nullptr);
    EXPECT_EQ(datatest::Alerts().size(), 1u);
    EXPECT_EQ(KeyOfItem(frame_), "1") << "Abort keeps the links";
    EXPECT_EQ(TagAt(0), "0+5");
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 1 } ])");
    // After Continue, one action takes both the link on the frame and the link in its text.
    DispatchMenuAction(nullptr, ActionID{0x1B9B25}, nullptr);
    EXPECT_EQ(KeyOfItem(frame_), "none");
    EXPECT_EQ(TagAt(0), "none");
    EXPECT_EQ(Utf8(), "Spare") << "the toggled text stays";
}

}  // namespace
