// Helpers of the record-engine tests: a host session, a definition to
// build with, data files in a scratch folder, and readers of index files
// that do not go through the engine's own lookups.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "IProgressBarControlData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHome.h"
#include "DataFolderSupport.h"
#include "RecordTextSupport.h"
#include "TestHost.h"
#include "UIRecord.h"
#include "alerts/MessageKeys.h"
#include "core/PrefsSeam.h"
#include "dialogs/ProgressWindow.h"
#include "dialogs/VNCVDialogIDs.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "engine/bus/out/BusJobFlags.h"
#include "files/HeapPaths.h"
#include "memory/Pointers.h"
#include "records/datafiles/DataFileChecks.h"
#include "records/datafiles/DataFileParser.h"
#include "records/datafiles/IndexFile.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/RecordEngine.h"

namespace enginetest {

namespace fs = std::filesystem;

inline std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void Spit(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline int32_t I32(const std::string& bytes, std::size_t at) {
    int32_t value = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

using recordtest::P;
using recordtest::Set;
using recordtest::Str;

// An index file taken apart by hand.
struct IndexImage {
    std::string bytes;
    int32_t Offset(int block) const { return I32(bytes, 1288 + 8 * block); }
    int32_t Size(int block) const { return I32(bytes, 1292 + 8 * block); }
    std::string Block(int block) const {
        return Offset(block) ? bytes.substr(Offset(block), Size(block)) : std::string();
    }
    // Keys of block 2 in order.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        const std::string index = Block(0), groups = Block(1);
        for (std::size_t at = 0; at + 8 <= index.size(); at += 8) {
            const int32_t offset = I32(index, at);
            keys.push_back(groups.substr(offset + 9, static_cast<uint8_t>(groups[offset + 8])));
        }
        return keys;
    }
    // Record numbers of block 3, in block order.
    std::vector<int32_t> DescriptorRecords() const {
        std::vector<int32_t> numbers;
        const std::string descriptors = Block(2);
        for (std::size_t at = 0; at + 28 <= descriptors.size(); at += I32(descriptors, at))
            numbers.push_back(I32(descriptors, at + 16));
        return numbers;
    }
};

// The host with the Corvane plug-in loaded for its texts (its start-up
// does not run), on a virtual clock (waits pass at once).
inline host::HostOptions EngineHostOptions() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"Corvane"});
    options.virtualClockUtcMs = 1700000000000;
    return options;
}

// The texts of the questions asked, oldest first.
inline std::vector<std::string> Questions() { return datatest::AlertTexts("question alert"); }

// The next questions take these answers: true Continue, false Abort.
inline void Answer(std::initializer_list<bool> answers) {
    std::string steps = "[";
    for (bool answer : answers) {
        if (steps.size() > 1) steps += ",";
        steps += std::string(R"({ "alert": { "kind": "question" }, "press": )") + (answer ? "1" : "2") + " }";
    }
    std::string error;
    EXPECT_TRUE(host::ui::Driver()->LoadScript(steps + "]", &error)) << error;
}

// The next open-file chooser is cancelled.
inline void CancelChooser() {
    std::string error;
    EXPECT_TRUE(host::ui::Driver()->LoadScript(R"([ { "choose": "open", "cancel": true } ])", &error)) << error;
}

// Message text `number` as shown, with "^1" and "^2" filled in.
inline std::string Message(int16_t number, const std::string& value1 = "", const std::string& value2 = "") {
    uint8_t text[256];
    GetMessagePStr(text, number);
    std::string shown(reinterpret_cast<const char*>(text + 1), text[0]);
    for (const auto& [caret, value] : {std::pair<std::string, std::string>{"^1", value1}, {"^2", value2}})
        if (const std::size_t at = shown.find(caret); at != std::string::npos) shown.replace(at, 2, value);
    return shown;
}

// What the host recorded of the progress window, in order: "opened
// modeless", "closed".
inline std::vector<std::string> ProgressWindowEvents() {
    std::vector<std::string> details;
    for (const host::ui::UIEvent& event : datatest::ShownEvents(host::ui::UIEvent::Kind::Dialog))
        if (event.subject == "dialog 0x1B9B00/250") details.push_back(event.detail);
    return details;
}

inline IDialog* OpenProgressDialog() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    return mgr ? mgr->FindOpenDialog(kVNCVPlugInID, kProgressDialogRsrcID) : nullptr;
}

// The progress window opened ahead of an operation, which then finds it
// open and uses it; the reference held here keeps the window readable
// after the operation closed it.
class WatchedProgress {
public:
    WatchedProgress() {
        PStr255 none = {0};
        ShowProgressWindow(none, 0, 1, 0, 0, 0);
        window_ = InterfacePtr<IDialog>(OpenProgressDialog(), IID_IDIALOG);
        EXPECT_TRUE(window_) << "the progress window does not open";
        seen_ = AllPositions().size();
    }
    bool IsOpen() const { return window_ && window_->IsOpen(); }
    // The last text shown.
    std::string Text() const { return window_ ? GetWidgetText(Panel(), kProgressTextWidgetID).GetUTF8String() : ""; }
    // The bar's positions after the watch began.
    std::vector<int32_t> Positions() const {
        const std::vector<int32_t> all = AllPositions();
        return std::vector<int32_t>(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
    }

private:
    std::vector<int32_t> AllPositions() const {
        if (!window_) return {};
        auto bar = QueryWidgetData<IProgressBarControlData>(Panel(), kProgressBarWidgetID);
        return bar ? bar->GetValueHistory() : std::vector<int32_t>{};
    }
    InterfacePtr<IPanelControlData> Panel() const {
        return InterfacePtr<IPanelControlData>(window_.get(), IID_IPANELCONTROLDATA);
    }
    InterfacePtr<IDialog> window_;
    std::size_t seen_ = 0;
};

class EngineTest : public ::testing::Test {
protected:
    hosttest::TestHost host{EngineHostOptions(), false};
    RecordDefinition* definition = nullptr;
    fs::path work;

    EngineTest() {
        datatest::ClearShown();
        BusJobFlags = BusJobFlagBytes{};
        EnginePrefs() = EnginePreferences{};
        EnginePrefs().singleDefinitionMode = 0;
        EngineStatus = 0;
        // Small buffers, so that modest files already sort in many runs.
        IndexBuildBufferSizes() = kCompactIndexBuildBuffers;
        definition = static_cast<RecordDefinition*>(NewPtrClear(sizeof(RecordDefinition)));
        InitNewRecordDefinition(definition);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        Set(definition->name, name.substr(0, 31));
        work = hosttest::TestHome::Current() / "data" / name;
        fs::create_directories(work);
        // Comma, double-quote qualifier, CR LF, 8-bit: the common case.
        definition->fileType = 1;
        definition->osType = 1;
        definition->dataType = 0;
    }
    ~EngineTest() override {
        ShutdownDataSources(0);
        DisposePtr(definition);
        datatest::ClearShown();
        BusJobFlags = BusJobFlagBytes{};
        EnginePrefs() = EnginePreferences{};
        IndexBuildBufferSizes() = kDefaultIndexBuildBuffers;
    }

    void Fields(const std::vector<std::string>& names, const std::string& key = "") {
        std::memset(definition->fieldName, 0, sizeof definition->fieldName);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const int16_t number = static_cast<int16_t>(i + 1);
            std::memcpy(&definition->fieldName[i].number, &number, sizeof number);
            Set(definition->fieldName[i].name, names[i]);
        }
        Set(definition->keyField, key);
    }

    std::string Data(const std::string& name, const std::string& bytes) {
        const fs::path path = work / name;
        Spit(path, bytes);
        return path.string();
    }

    // A registered source with a fresh index file for `dataPath`, built and
    // opened. Returns the status of the first step that failed.
    int16_t Build(const std::string& dataPath, DataSource** out, int16_t* sourceStatus = nullptr) {
        DataSourceNode* node = nullptr;
        int16_t status = AddDataSourceNode("", &node, 0);
        if (status != 0) return status;
        int16_t source = 0;
        uint8_t cancelled = 1;
        status = LocateDataFile(definition, node->source->indexPath, nullptr, 0, &cancelled, &source, status,
                                dataPath.c_str());
        status = RebuildDataFileIndex(definition, node->source, 1, 0, 1, &source, nullptr, status);
        FileDataSource* file = nullptr;
        status = OpenIndexFile(&node->pool, node->source, definition, &file, status);
        if (sourceStatus) *sourceStatus = source;
        *out = node->source;
        return status;
    }

    IndexImage Image(const DataSource* source) const { return IndexImage{Slurp(source->indexPath)}; }
};

}  // namespace enginetest
