// Shared set-up of the text-pull tests: a host whose Corvane plug-in is the
// one linked into the test, with the rules and copy-fit stand-ins; a record
// definition reading a small data file; a document with one text frame;
// and short ways to tag links and run the pull over the story.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "IDataTagTextAttr.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "bus/ModuleCodes.h"
#include "core/PrefsSeam.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "core/tests/LinkedCorvane.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/walk/MissingLinkAction.h"
#include "engine/text/PullSeams.h"
#include "engine/text/VNCVPullStoryCallback.h"
#include "links/tests/DataTagSupport.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/sources/DataSources.h"
#include "records/sources/RecordEngineGlobals.h"
#ifndef RECORDS_FIXTURE_DIR
// The define stands ahead of the two records headers below, so that they see a fixture folder when
// the build sets only ENGINE_FIXTURE_DIR.
#define RECORDS_FIXTURE_DIR ENGINE_FIXTURE_DIR
#endif
#include "records/tests/DataFolderSupport.h"
#include "records/tests/DefinitionSetSupport.h"

namespace pulltest {

namespace fs = std::filesystem;
using recordtest::P;
using recordtest::Set;

inline host::HostOptions PullHostOptions() {
    host::HostOptions options =
        hosttest::Only(bustest::OutsidePlugInFolder(), {"OutsideRules", "OutsideCopyFit", "OutsideSql", "Corvane"});
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    return options;
}

// A folder of its own holding the pull host's stand-ins and the further
// stand-ins or fakes named (found among the stand-ins, then the fakes), as
// links; removed with the object.
class PullPlugInFolder {
public:
    PullPlugInFolder() = default;
    // With no extra names path_ stays empty and no folder is made, which Options() takes as the
    // sign to use the ordinary set. A failed mkdtemp ends in the same state, so the extra plug-ins
    // are then absent from the host.
    explicit PullPlugInFolder(const std::vector<std::string>& extra) {
        if (extra.empty()) return;
        // mkdtemp writes the final name over the six X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/corvane-pull-plugins-XXXXXX";
        if (!mkdtemp(pattern)) return;
        path_ = pattern;
        std::vector<std::string> names = {"OutsideRules", "OutsideCopyFit", "OutsideSql"};
        names.insert(names.end(), extra.begin(), extra.end());
        for (const std::string& name : names) {
            for (const fs::path& folder : {bustest::OutsidePlugInFolder(), bustest::FakePlugInFolder()}) {
                const fs::path file = folder / (name + ".so");
                if (!fs::exists(file)) continue;
                fs::create_symlink(file, path_ / file.filename());
                break;
            }
        }
    }
    // remove_all deletes the links and the folder but not the libraries they point to. The
    // error_code form is used because a destructor must not throw.
    ~PullPlugInFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    // Two copies would share one path_, and the first to be destroyed would delete the folder
    // under the other.
    PullPlugInFolder(const PullPlugInFolder&) = delete;
    PullPlugInFolder& operator=(const PullPlugInFolder&) = delete;
    // A folder made by the constructor holds nothing but the wanted links, so this branch needs no
    // list of names to filter by.
    host::HostOptions Options() const {
        if (path_.empty()) return PullHostOptions();
        host::HostOptions options;
        options.plugInFolder = path_;
        options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
        return options;
    }

private:
    fs::path path_;
};

// A document of one text frame whose paragraphs are `text` (split at CR).
inline std::string OneFrame(const std::u16string& text, int32_t height = 300) {
    std::string runs;
    std::string paragraph;
    std::vector<std::string> paragraphs;
    WideString wide{std::u16string_view(text)};
    // The split is done on the UTF-8 form. A CR is a single byte there and never part of a longer
    // sequence, so no character can be cut in two.
    const std::string utf8 = wide.GetUTF8String();
    std::size_t from = 0;
    // Empty pieces are kept as paragraphs: "Name\r\rCity" gives "Name", "" and "City", a trailing
    // CR adds an empty last paragraph, and empty text still gives one paragraph.
    while (true) {
        const std::size_t cr = utf8.find('\r', from);
        paragraphs.push_back(utf8.substr(from, cr == std::string::npos ? std::string::npos : cr - from));
        if (cr == std::string::npos) break;
        from = cr + 1;
    }
    std::string json;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        std::string escaped;
        for (char c : paragraphs[i]) {
            // A quote or backslash would end or distort the JSON string, and a raw tab is not
            // allowed inside one. CR cannot occur here because the split took it out.
            if (c == '"' || c == '\\') escaped += '\\';
            if (c == '\t') {
                escaped += "\\t";
                continue;
            }
            escaped += c;
        }
        json += std::string(i ? "," : "") + R"({"runs": [{"text": ")" + escaped + R"("}]})";
    }
    // The height is the last of the four bounds, so a small one such as 14 gives a frame that long
    // text oversets. The pasteboard test searches the result for the exact bounds text up to that
    // number, so its spacing must stay as it is.
    return R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "text", "bounds": [0, 0, 400, )" +
           std::to_string(height) + R"(], "text": {"paragraphs": [)" + json + R"(]}}]}]})";
}

// A test normally calls UseData, Open, Tag and Pull in that order, since Pull uses the source_
// that UseData opened and the frame_ and story_ that Open set. Merge state, preferences and seams
// are globals shared by the tests of a process, so both the constructor and the destructor put
// them back.
class TextPull : public ::testing::Test, protected datatest::OwnFolders {
protected:
    TextPull() : TextPull(std::vector<std::string>{}) {}
    // With further stand-ins or fakes loaded beside the usual ones.
    explicit TextPull(const std::vector<std::string>& extraPlugIns)
        : plugIns_(extraPlugIns), host_(plugIns_.Options()) {
        // A constructor cannot hold a fatal assertion, so a plug-in that did not load is added as
        // an ordinary failure with its reason.
        for (const auto& failure : host_->Failures()) ADD_FAILURE() << failure.plugIn << ": " << failure.reason;
        datatest::ClearShown();
        DetectSettingsBase();
        maker = roaming / "Brenmoor";
        EnginePrefs() = EnginePreferences{};
        EnginePrefs().singleDefinitionMode = 0;
        BusJobFlags = BusJobFlagBytes{};
        SetRecordOrder({});
        // AppPrefs is the only global saved and restored by value; the others are set to fixed
        // values on both sides. A test may therefore change AppPrefs fields without undoing it.
        savedPrefs_ = AppPrefs();
        ResetMergeState();
        ResetPullSeams();
        BeginMissingLinkQuestion(0);
        MergeModuleMode = 0;
        EngineStatus = 0;
        // These two follow ResetMergeState, and a test that resets the merge state again has to
        // set them again. With mergeDataFlag at 0 a pull still updates link keys but leaves the
        // texts alone.
        MergeState.mergeDataFlag = 1;
        MergeState.recordMode = 1;
        rules_ = bustest::BusTestHost::Control(IID_IRULESMODULE);
        copyFit_ = bustest::BusTestHost::Control(IID_IDRIVERMANAGERMODULE);
        ResetDefinitions();
    }
    ~TextPull() override {
        // The document is closed first, while the host, the data sources and the definitions its
        // links name are still there.
        doc_.reset();
        ShutdownDataSources(0);
        ResetDefinitions();
        SetRecordOrder({});
        EnginePrefs() = EnginePreferences{};
        BusJobFlags = BusJobFlagBytes{};
        AppPrefs() = savedPrefs_;
        ResetMergeState();
        ResetPullSeams();
        BeginMissingLinkQuestion(0);
        MergeModuleMode = 0;
        EngineStatus = 0;
        ClearGlobalErrorCode();
    }

    static void ResetDefinitions() {
        ClearRecordDefinitionSet(0);
        SingleDefinitionMode = 1;
        std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
        // The name and the pointer are cleared together with the set, so neither keeps referring
        // to a definition of the cleared set. Definition() looks the pointer up again after the
        // next load.
        CurrentRecordDefinition = nullptr;
    }
    // The definition "Shop" reads `rows` (comma, CR LF) of key, city, zip.
    void UseData(const std::string& rows) {
        // "Record Definitions" is the file itself, without an extension, which is why only its
        // parent folder is created.
        const fs::path definitions = maker / "Corvane" / "Record Definitions";
        fs::create_directories(definitions.parent_path());
        datatest::WriteText(definitions, datatest::DefinitionText("Shop"));
        uint8_t unused = 0, loaded[32] = {0};
        ASSERT_EQ(LoadRecordDefinitions(0, &unused, loaded, 0), 0);
        ASSERT_EQ(MakeRecordDefinitionCurrent(loaded, 0), 0);
        const fs::path work = own / "data";
        fs::create_directories(work);
        dataPath_ = (work / "shop.csv").string();
        datatest::WriteText(dataPath_, rows);
        RecordDefinition* d = Definition();
        d->fileType = 1;
        d->osType = 1;
        d->dataType = 0;
        std::memset(d->fieldName, 0, sizeof d->fieldName);
        const char* names[] = {"key", "city", "zip"};
        for (int16_t i = 0; i < 3; ++i) {
            // Field numbers count from 1, so "key" gets 1, "city" 2 and "zip" 3, in the column
            // order of the rows. memcpy writes the number without needing an aligned address
            // inside the record.
            const int16_t number = static_cast<int16_t>(i + 1);
            std::memcpy(&d->fieldName[i].number, &number, sizeof number);
            Set(d->fieldName[i].name, names[i]);
        }
        Set(d->keyField, "key");
        d->databasePath[0] = 0;
        std::snprintf(d->databaseFullPath, sizeof d->databaseFullPath, "%s", dataPath_.c_str());
        AddLink("City", "city");
        AddLink("Zip", "zip");
        // This call hands back source_ and sourceStatus_, which Pull passes on to the callback. It
        // comes after the file is written and the fields are described, because it reads through
        // both.
        ASSERT_EQ(GetRecord(Definition(), 0, 0, 0, &source_, &sourceStatus_, nullptr, nullptr, 0, dataPath_.c_str()),
                  0);
        // Each missing-data status gets a text of its own, so the inserted words alone tell a test
        // which status the pull reached.
        auto& missing = EnginePrefs().missingData[0];
        const std::pair<MissingDataEntry, const char*> texts[] = {
            {kMissingNoData, "no data"}, {kMissingBadTag, "bad tag"}, {kMissingNoMatch, "no match"}};
        for (const auto& [entry, text] : texts) {
            missing[entry].on = 1;
            Set(missing[entry].text, text);
        }
    }
    static RecordDefinition* Definition() {
        // The pointer is refreshed on each call, so callers do not work with one taken before the
        // set was changed or reloaded.
        RefreshCurrentRecordDefinition();
        return CurrentRecordDefinition;
    }
    // Adds (or replaces) the extraction record `name`; `edit` sets its options.
    template <class Edit>
    void AddLink(const std::string& name, const std::string& field, Edit edit) {
        // The record starts zeroed, so the options a test does not mention are 0. `edit` runs
        // after the field is set and may change that too.
        ExtractionRecord record{};
        Set(record.field, field);
        edit(record);
        ASSERT_EQ(PutExtractionRecordIn(LoadedRecordDefinitionSets, Definition(), P(name), &record, 0), 0);
    }
    void AddLink(const std::string& name, const std::string& field) {
        AddLink(name, field, [](ExtractionRecord&) {});
    }
    ExtractionRecord* Extraction(const std::string& name) {
        // Stays null when the definition has no record of that name.
        ExtractionRecord* found = nullptr;
        FindExtractionRecordByName(Definition(), P(name), &found, 0);
        return found;
    }

    void Open(const std::u16string& text, int32_t height = 300) {
        // The old document is closed before the next one is built. Earlier models, references and
        // text positions therefore do not carry over, and links must be tagged again after each
        // Open.
        doc_.reset();
        doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{OneFrame(text, height)});
        frame_ = doc_->Item(0);
        story_ = datatagtest::StoryOfFrame(frame_);
    }
    InterfacePtr<ITextModel> Model() const { return datatagtest::Model(story_); }
    std::u16string Text() const { return datatagtest::Text(story_); }
    std::string Utf8() const { return WideString(std::u16string_view(Text())).GetUTF8String(); }

    // Tags [start, start + length) as a link to `record` keyed `key`, in the
    // current mode.
    int16_t Tag(int32_t start, int32_t length, const std::string& record, const std::string& key = "k") {
        PMString keys[4];
        // The key names depend on MergeModuleMode, so a test makes a link of another mode by
        // changing that value just before it calls Tag.
        FillTagDataKeyNames(keys, MergeModuleMode);
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        return manager->ApplyDataTag(Model().get(), keys, datatagtest::LinkBlock(key, record), start, length);
    }
    // The link at `at`: its extent as "start+length" and its key.
    std::string TagAt(int32_t at, std::string* key = nullptr) {
        PMString keys[4];
        int32_t start = at, length = 0, tagStart = 0, tagLength = 0;
        void* data = nullptr;
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        manager->GetDataTagAt(Model().get(), keys, &start, &length, &data, &tagStart, &tagLength);
        // One of the two branches releases the returned block: the decoder when the caller wants
        // the key, DisposePtr otherwise. The key is a length byte followed by its characters, so
        // "k3" is stored as 2, 'k', '3'.
        if (key) {
            dbLinkRec link{};
            key->clear();
            if (data && DecodeVarLinkRecAndFree(data, true, &link, 0) == 0)
                *key = std::string(reinterpret_cast<const char*>(link.key + 1), link.key[0]);
        } else if (data) {
            DisposePtr(data);
        }
        // A negative start is read as no link at this place, whatever length came back.
        return tagStart < 0 ? "none" : std::to_string(tagStart) + "+" + std::to_string(tagLength);
    }

    // Runs a pull over the whole story; the stop word and the callback's
    // recompositions are kept.
    int32_t Pull(int16_t* changed = nullptr) {
        VNCVPullStoryCallback pull(0, 0, PMString(), changed, nullptr, nullptr, Definition(), source_, sourceStatus_,
                                   nullptr, 0);
        EXPECT_EQ(pull.GetStatus(), 0);
        InterfacePtr<ITextModel> model = Model();
        // The range leaves out the last character of the model, so the pull does not reach the
        // story's closing mark.
        int32_t start = 0, length = model->TotalLength() - 1;
        stop_ = 0;
        const int32_t result = pull.ProcessStory(model.get(), &start, &length, frame_, &stop_);
        recomposed_ = pull.GetRecomposeCount();
        return result;
    }

    std::vector<standin::RecordedCall> CallsOf(standin::IStandInControl* control, int32_t selector) const {
        std::vector<standin::RecordedCall> calls;
        // Calls keep the order in which the control recorded them, so a test may compare
        // sequences.
        for (const auto& call : control->Calls())
            if (call.selector == selector) calls.push_back(call);
        return calls;
    }

    // host_ is initialised from plugIns_.Options(), so plugIns_ must stay declared before it.
    // Members are destroyed in reverse order, which also keeps the folder in place until the host
    // is gone.
    PullPlugInFolder plugIns_;
    hosttest::TestHost host_;
    fs::path maker;
    std::string dataPath_;
    DataSource* source_ = nullptr;
    int16_t sourceStatus_ = 0;
    std::unique_ptr<hosttest::DocumentFixture> doc_;
    UIDRef frame_, story_;
    int16_t stop_ = 0;
    int32_t recomposed_ = 0;
    InterfacePtr<standin::IStandInControl> rules_, copyFit_;
    VNCVAppPrefsRec savedPrefs_{};
};

}  // namespace pulltest
