// The tags report over a real document walk and the rules stand-in: the
// golden JSON of a small document in both layouts, the counting rules,
// skip unreferenced, escaping that parses back, and the failures that
// leave the caller's string alone.
#include <rapidjson/document.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ITextModel.h"
#include "ITextUtils.h"
#include "MergeRunSupport.h"
#include "StandInControl.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "engine/bus/in/MergeDispatcher.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "links/AttachedData.h"
#include "links/VarLinkRec.h"
#include "records/settings/MergeModuleMode.h"
#include "reports/linkreport/VarLinkReport.h"
#include "reports/tagsreport/DocumentRuleRefs.h"
#include "reports/tagsreport/TagsReport.h"

namespace {

using datatagtest::SetPStr;
using runtest::MergeRunTest;

// Two text frames and a graphic frame.
constexpr char kTagsLayout[] = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "text", "bounds": [0, 0, 300, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Alpha Beta Gamma"}]}]}},
    {"type": "frame", "content": "graphic", "bounds": [0, 200, 100, 300]},
    {"type": "frame", "content": "text", "bounds": [0, 400, 300, 500],
     "text": {"paragraphs": [{"runs": [{"text": "Frame"}]}]}}]}]})";

// A link name that needs every kind of escaping.
const std::string kOddName = std::string("Q\"\\\t\n") + '\x01';

// Reads the golden file as raw bytes, so its line feeds reach the comparison unchanged. A file
// that cannot be opened gives an empty string, which makes the comparison fail instead of stopping
// the test.
std::string Golden() {
    std::ifstream in(std::string(ENGINE_FIXTURE_DIR) + "/tags-report.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads one data row, stores extra records and rules whose names the expected lists depend on, and
// sends the report request through the command dispatcher. The link report is shared state outside
// the fixture, so it is cleared before and after each test.
class TagsReport : public MergeRunTest {
protected:
    TagsReport() : MergeRunTest({"OutsideRules"}) {
        UseData("k0,Paris,75001,a.png\r\n");
        // No link in the document uses these two records. The scripted rule actions name Extra and
        // nothing names Spare, which is what the skipping test tells apart. The data has to be
        // loaded first, as the records go into the current definition.
        for (const char* name : {"Extra", "Spare"}) {
            ExtractionRecord record{};
            EXPECT_EQ(PutExtractionRecordIn(LoadedRecordDefinitionSets, CurrentRecordDefinition, recordtest::P(name),
                                            &record, 0),
                      0);
        }
        // A text link uses Price and the scripted document rule uses Layout. Nothing refers to
        // Unused, so skipping drops it.
        StoreRule("Price", 1);
        StoreRule("Layout", 5);
        StoreRule("Unused", 2);
        ClearVarLinkReport();
    }
    ~TagsReport() override { ClearVarLinkReport(); }

    // Builds the rule block by hand: the kind fills bytes 0 to 3 in native byte order, and the
    // name starts at offset 5 with its length byte. For Price, byte 5 holds 5 and the letters
    // follow from byte 6. The default item reference names no page item.
    static void StoreRule(const std::string& name, int32_t kind) {
        uint8_t info[kRuleInfoBlockSize] = {};
        std::memcpy(info, &kind, sizeof kind);
        SetPStr(info + 5, name);
        UIDRef item;
        StoreItemRule(&item, info);
    }
    static InterfacePtr<standin::IStandInControl> Rules() { return bustest::BusTestHost::Control(IID_IRULESMODULE); }

    // The document of the golden report: text links City (with the rule
    // Price), Zip and the odd name; a picture link Pic; a frame link City
    // on a text frame (a combined type).
    void OpenTaggedDocument() {
        doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kTagsLayout});
        InterfacePtr<ITextUtils> texts(GetExecutionContextSession(), IID_ITEXTUTILS);
        InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(texts->GetStoryOfFrame(doc_->Item(0))));
        ASSERT_TRUE(story);
        PMString keys[4];
        FillTagDataKeyNames(keys, MergeModuleMode);
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        dbLinkRec priced{};
        SetPStr(priced.key, "1");
        SetPStr(priced.extractionRecord, "city");  // names compare without case
        SetPStr(priced.rule, "Price");
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&priced, &block, 0), 0);
        // The ranges follow the words of "Alpha Beta Gamma": Alpha is 0 to 4, Beta 6 to 9 and
        // Gamma 11 to 15. The spaces stay unlinked.
        ASSERT_EQ(manager->ApplyDataTag(story.get(), keys, block, 0, 5), 0);
        ASSERT_EQ(manager->ApplyDataTag(story.get(), keys, datatagtest::LinkBlock("2", "Zip"), 6, 4), 0);
        ASSERT_EQ(manager->ApplyDataTag(story.get(), keys, datatagtest::LinkBlock("3", kOddName), 11, 5), 0);
        // Item 1 is the graphic frame and item 2 the text frame. Their links are attached to the
        // items and not to text, and the attaching call reports success with 1 where the tagging
        // calls use 0.
        for (const auto& [item, record] : {std::pair{doc_->Item(1), "Pic"}, std::pair{doc_->Item(2), "City"}}) {
            dbLinkRec link{};
            SetPStr(link.key, "4");
            SetPStr(link.extractionRecord, record);
            void* frameBlock = nullptr;
            ASSERT_EQ(EncodeVarLinkRec(&link, &frameBlock, 0), 0);
            ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, frameBlock, GetPtrSize(frameBlock),
                                          MergeModuleMode),
                      1);
        }
    }
    // The rules' references: criteria City, actions Extra, for every rule.
    static void AnswerReferences(int32_t result = 0) {
        standin::ScriptedAnswer answer;
        answer.result = result;
        const int32_t one = 1;
        uint8_t city[32] = {}, extra[32] = {};
        SetPStr(city, "City");
        SetPStr(extra, "Extra");
        // Criteria go behind offset 184 of the request record and actions behind 192. Each list
        // starts with a four-byte count, here 1, and its first 32-byte name follows at byte 4.
        for (const auto& [offset, name] : {std::pair{184u, city}, std::pair{192u, extra}}) {
            answer.writes.push_back(standin::Write(standin::Target::kBehindRecord, offset, 0, one));
            standin::ScriptedWrite bytes{standin::Target::kBehindRecord, offset, 4,
                                         std::vector<uint8_t>(name, name + 32)};
            answer.writes.push_back(bytes);
        }
        ASSERT_TRUE(Rules()->SetAnswer(2035, answer));
    }
    // One document rule reference: Layout, type 5, on page "1".
    static void AnswerDocumentRules() {
        DocumentRuleRefRecord record{};
        SetPStr(record.ruleName, "Layout");
        record.type = 5;
        SetPStr(record.pageName, "1");
        SetPStr(record.status, "OK");
        standin::ScriptedAnswer answer;
        answer.result = 0;
        // The same shape as the name lists: the count at byte 0, then the record at byte 4.
        answer.writes.push_back(standin::Write(standin::Target::kBehindRecord, 200, 0, int32_t{1}));
        answer.writes.push_back(standin::Write(standin::Target::kBehindRecord, 200, 4, record));
        ASSERT_TRUE(Rules()->SetAnswer(2036, answer));
    }
    // Request 612 as an automation client sends it.
    int16_t Request(PMString* out, int32_t skip, int32_t pretty) {
        // Without an open document the request carries an empty reference. The arguments are
        // pointers to locals, which must stay alive until the dispatcher returns. Parameters 3 to
        // 5 share one variable because all three carry 1.
        const UIDRef document = doc_ ? doc_->Doc() : UIDRef();
        const int16_t one = 1;
        ModuleReplyRecord reply{};
        ModuleArgsRecord args{};
        args.param[0] = const_cast<UIDRef*>(&document);
        args.param[1] = out;
        args.param[2] = &skip;
        args.param[3] = const_cast<int16_t*>(&one);
        args.param[4] = const_cast<int16_t*>(&one);
        args.param[5] = const_cast<int16_t*>(&one);
        args.param[6] = &pretty;
        ModuleCallBlock block{-1, 612, &reply, &args};
        DispatchMergeCommand(&block);
        int16_t status = 0;
        // The status is the first two bytes of the reply record.
        std::memcpy(&status, &reply, sizeof status);
        return status;
    }
};

TEST_F(TagsReport, TheReportOfADocumentMatchesItsGoldenTextInBothLayouts) {
    OpenTaggedDocument();
    AnswerReferences();
    AnswerDocumentRules();
    // The old text in one string shows that a successful request replaces what the caller had and
    // does not append to it.
    PMString pretty("stale", PMString::kNoTranslate), compact;
    ASSERT_EQ(Request(&pretty, 0, 1), 0);
    EXPECT_EQ(CountVarLinkReportEntries(), 0) << "the link report is cleared after the request";
    AnswerReferences();
    AnswerDocumentRules();
    ASSERT_EQ(Request(&compact, 0, 0), 0);
    const std::string text = pretty.GetUTF8String();
    // With the variable set, the pretty report becomes the new golden file. The temporary stream
    // closes at the end of this statement, so the next line compares the report with what was just
    // written.
    if (std::getenv("CORVANE_REGENERATE")) std::ofstream(std::string(ENGINE_FIXTURE_DIR) + "/tags-report.json") << text;
    EXPECT_EQ(text, Golden());
    // One golden file serves both layouts, since the compact text must equal the pretty text
    // without line feeds. The line feed inside the odd link name survives this, because JSON
    // writes it as a backslash and an n.
    std::string withoutBreaks = text;
    withoutBreaks.erase(std::remove(withoutBreaks.begin(), withoutBreaks.end(), '\n'), withoutBreaks.end());
    EXPECT_EQ(compact.GetUTF8String(), withoutBreaks) << "the layouts differ only in line feeds";

    rapidjson::Document parsed;
    parsed.Parse(compact.GetUTF8String().c_str());
    ASSERT_FALSE(parsed.HasParseError()) << compact.GetUTF8String();
    const auto& info = parsed["documentInfo"];
    EXPECT_STREQ(info["name"].GetString(), "Untitled");
    const auto& links = info["tagsReport"]["variableLinks"];
    ASSERT_EQ(links.Size(), 5u);
    bool oddFound = false;
    // The parser undoes the escapes, so equality means that escaping lost nothing. The name holds
    // no zero byte, so comparing it as a C string covers all of it.
    for (const auto& link : links.GetArray()) oddFound = oddFound || link["name"].GetString() == kOddName;
    EXPECT_TRUE(oddFound) << "the escaped name reads back as it was";
}

// City, Pic and Zip stay because the document links them, and Extra because the scripted actions
// name it. Price stays through its text link and Layout through the document rule.
TEST_F(TagsReport, SkippingUnreferencedKeepsARecordOnlyARuleActionNames) {
    OpenTaggedDocument();
    AnswerReferences();
    AnswerDocumentRules();
    PMString out;
    ASSERT_EQ(Request(&out, 1, 0), 0);
    rapidjson::Document parsed;
    parsed.Parse(out.GetUTF8String().c_str());
    ASSERT_FALSE(parsed.HasParseError());
    std::vector<std::string> records, rules;
    for (const auto& link : parsed["documentInfo"]["ddf"]["variableLinks"].GetArray())
        records.emplace_back(link["name"].GetString());
    for (const auto& rule : parsed["documentInfo"]["ddf"]["rules"].GetArray()) rules.emplace_back(rule["name"].GetString());
    EXPECT_EQ(records, (std::vector<std::string>{"City", "Extra", "Pic", "Zip"})) << "Spare and the default link go";
    EXPECT_EQ(rules, (std::vector<std::string>{"Price", "Layout"}));
}

TEST_F(TagsReport, AFailingStepLeavesTheCallersStringAndNoReport) {
    OpenTaggedDocument();
    // The value 64522 taken as 16 bits is 64522 - 65536 = -1014. That result counts as an unknown
    // rule and not as a failure, so the report still succeeds. The case without a definition comes
    // last because it clears globals that the loop does not restore.
    struct Case {
        const char* what;
        int32_t referencesResult;
        bool withDefinition;
        int16_t status;
    } cases[] = {
        {"the module fails on a rule", 5, true, -6087},
        {"the module does not know the rule", static_cast<int16_t>(64522), true, 0},
        {"no current definition", 0, false, -6002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerReferences(c.referencesResult);
        AnswerDocumentRules();
        if (!c.withDefinition) {
            std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
            CurrentRecordDefinition = nullptr;
        }
        PMString out("kept", PMString::kNoTranslate);
        EXPECT_EQ(Request(&out, 0, 0), c.status);
        // Success overwrites the string, so the old text is expected just after a failure.
        if (c.status != 0) {
            EXPECT_EQ(out.GetUTF8String(), "kept");
        }
        EXPECT_EQ(CountVarLinkReportEntries(), 0);
    }
}

// Asks for no extra modules, so the rules module is absent here.
class TagsReportWithoutRules : public MergeRunTest {};

TEST_F(TagsReportWithoutRules, NoRulesModuleAnswersItsCode) {
    UseData("k0,Paris,75001,a.png\r\n");
    PMString out("kept", PMString::kNoTranslate);
    // The document reference is empty as well, yet the answer is the code for the missing module.
    EXPECT_EQ(WriteTagsReport(UIDRef(), &out, TagsReportOptions{}), -1040);
    EXPECT_EQ(out.GetUTF8String(), "kept");
}

TEST(TagsReportJson, WithoutADocumentTheSectionsStillMakeOneJsonObject) {
    TagsReportData data;
    data.definitionName = "Prices";
    // All four combinations must parse, because the separators needed depend on which sections are
    // written. With both off, the object holds neither section. The empty document reference
    // leaves out the name each time.
    for (const int16_t definition : {0, 1})
        for (const int16_t document : {0, 1}) {
            TagsReportOptions options;
            options.definitionSection = definition;
            options.documentSection = document;
            PMString out;
            ASSERT_EQ(WriteTagsReportDocumentInfo(data, UIDRef(), options, &out), 0);
            rapidjson::Document parsed;
            parsed.Parse(out.GetUTF8String().c_str());
            ASSERT_FALSE(parsed.HasParseError()) << out.GetUTF8String();
            const auto& info = parsed["documentInfo"];
            EXPECT_FALSE(info.HasMember("name"));
            EXPECT_EQ(info.HasMember("ddf"), definition != 0);
            EXPECT_EQ(info.HasMember("tagsReport"), document != 0);
        }
}

TEST(TagsReportJson, StringsAreEscapedFully) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("\x01\x1f", 2), "\"\\u0001\\u001F\""},
        {"\xC3\xA9", "\"\xC3\xA9\""},
    };
    for (const Case& c : cases) EXPECT_EQ(TagsReportJsonString(c.in), c.out) << c.in;
}

}  // namespace
