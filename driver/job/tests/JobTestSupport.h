// What the job engine's tests share: scripted, recording receivers for the
// driver's calls (the merge plug-in's rows it can answer without a merge run
// go on to the real plug-in), and a host with the linked PDF driver, the
// merge plug-in, a job document and an accepted job.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bus/wire/MergeCompletionBlock.h"
#include "DocumentFixture.h"
#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverDispatcher.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "ExportMergeSteps.h"
#include "ExportState.h"
#include "ExportedPages.h"
#include "DriverTestSupport.h"
#include "JobEngine.h"
#include "JobSteps.h"
#include "JobRequests.h"
#include "JobWork.h"
#include "K2Vector.h"
#include "PDFExportPresets.h"
#include "PMString.h"
#include "ProgressDialogs.h"
#include "StatusChannels.h"
#include "TestHost.h"
#include "UIDRef.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRoutes.h"
#include "bus/ModuleRouter.h"
#include "memory/Pointers.h"

namespace jobtest {

namespace fs = std::filesystem;

inline bool IsAsync(int32_t selector) {
    return selector == 570 || (selector >= 530 && selector <= 534) || selector == 572;
}

// Answers every request of the driver the way the scripts say, records it,
// and keeps the asynchronous request it has not completed yet: the test
// sends the completion (402) later, or never.
struct ScriptedReceivers {
    struct Call {
        ModuleCode code;
        int32_t selector;
        int32_t preset;
        std::vector<uint8_t> args;  // the argument record, when one was sent
    };
    std::vector<Call> calls;
    std::vector<std::string> logged;        // 1214
    std::vector<int32_t> events;            // 1223
    std::set<ModuleCode> absent;            // receivers not loaded
    std::set<ModuleCode> loaded;            // receivers loaded in the host: recorded, then passed on
    std::map<int32_t, int32_t> results;     // scripted block results by selector
    std::map<int32_t, int16_t> statuses;    // scripted reply statuses by selector
    int32_t pending = 0;                    // the request awaiting its completion
    // 1253, and its ten job event codes, copied whole into a4 as the merge
    // plug-in copies them.
    int32_t missingFonts = 0, oversetBoxes = 0, missingPictures = 0;
    int32_t eventCodes[10] = {};
    // 1282: the reply written into a2; none leaves it empty.
    std::optional<std::string> statusReply;
    std::vector<std::string> statusJson;
    // 547 by which text (0 name, 1 copies box): the text, its status.
    std::map<int32_t, std::pair<std::optional<std::string>, int16_t>> omitInfo;
    // 540: page indices and flags handed back.
    std::vector<int32_t> omittedPages, omittedFlags;
    // 542 by page-set index: the record result handed back (a9 its names).
    std::map<int32_t, RecordResult> recordResults;
    // 1294: the copies list (empty: none).
    std::vector<int32_t> copies;
    uint8_t copiesInfo[16] = {};
    // 2002: kinds by page.
    std::map<int32_t, std::vector<int32_t>> ruleKinds;
    // 504: a batch takes up to this many records of [first, end); the merge
    // mode (flag0 1) then fills the working document's links through
    // `fillLinks` with the batch's first record.
    int32_t recordsPerBatch = 1;
    // From this first record on (0: never) the merge mode answers -1, as a
    // range that stopped on a read error does.
    int32_t failMergeFrom = 0;
    std::function<void(int32_t firstRecord)> fillLinks;
    std::vector<std::pair<int32_t, int32_t>> merged;  // (first record, records) per merge
    int32_t lastBatch = 0;
    // 539: the batch's page sets; -1 answers the last batch's records.
    int32_t batchPageSets = -1;
    // 617: the outs, the mode it was given, and what it does to the document.
    int16_t noRulePages = 0, hasRulePages = 0;
    std::vector<int32_t> itemInfoModes;
    std::function<void()> onItemInfo;
    // 620: answers 0 for the running indices below this.
    int32_t exportRanges = 0;
    std::vector<int32_t> rangeIndices;
    // Selectors the merge plug-in loaded in the host answers itself: they are
    // recorded (the 1214 text and the 1223 code too) and passed on over the
    // bus. The others are scripted: the asynchronous requests, whose
    // completions the tests send themselves, and the answers that only a
    // merge run's state would give.
    std::set<int32_t> realRows = {537, 538, 548, 576, 588, 589, 621, 1214, 1223, 1293};

    // The merge plug-in's "TempFiles" folder as its 537 answers it, made and
    // emptied.
    static std::string TempFiles() {
        char* path = nullptr;
        ModuleArgsRecord args{};
        args.param[0] = &path;
        EXPECT_EQ(drivertest::AskMerge(537, args), 0);
        const std::string folder = path ? path : "";
        DisposePtr(path);
        EXPECT_FALSE(folder.empty()) << "the merge plug-in named no TempFiles folder";
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::create_directories(folder);
        return folder;
    }

    std::vector<int32_t> Selectors(ModuleCode code = kCodeCorvane) const {
        std::vector<int32_t> out;
        for (const Call& c : calls)
            if (c.code == code) out.push_back(c.selector);
        return out;
    }
    int Count(int32_t selector) const {
        int n = 0;
        for (const Call& c : calls) n += c.selector == selector;
        return n;
    }

    int32_t Answer(ModuleCode code, ModuleCallBlock* block) {
        if (absent.count(code)) return -1;
        Call call{code, block->selector, block->result, {}};
        auto* args = static_cast<ModuleArgsRecord*>(block->args);
        if (args) call.args.assign(reinterpret_cast<uint8_t*>(args), reinterpret_cast<uint8_t*>(args) + sizeof *args);
        calls.push_back(call);
        if (loaded.count(code)) return RouteModuleCall(kDriverModuleRoutes, code, 0, block);
        const int32_t sel = block->selector;
        // 1294 too, unless the test gives a copies list: only a merge run
        // makes one.
        if (code == kCodeCorvane && (realRows.count(sel) || (sel == 1294 && copies.empty()))) {
            if (args) Observe(sel, args);
            return RouteModuleCall(kDriverModuleRoutes, code, 0, block);
        }
        block->result = results.count(sel) ? results[sel] : 0;
        if (code == kCodeCorvane && block->record && sel != 305) {
            const int16_t status = statuses.count(sel) ? statuses[sel] : 0;
            std::memcpy(block->record, &status, 2);
        }
        if (block->result != 0) return 0;
        // A refused request is never completed.
        if (code == kCodeCorvane && IsAsync(sel) && !statuses.count(sel)) pending = sel;
        Fill(code, sel, block, args);
        return 0;
    }

    static char* Text(const std::string& text) {
        char* p = static_cast<char*>(NewPtr(static_cast<uint32_t>(text.size() + 1)));
        std::memcpy(p, text.c_str(), text.size() + 1);
        return p;
    }
    static int32_t* Ints(const std::vector<int32_t>& values) {
        auto* p = static_cast<int32_t*>(NewPtr(static_cast<uint32_t>(values.size() * 4)));
        if (!values.empty()) std::memcpy(p, values.data(), values.size() * 4);
        return p;
    }

    // What the driver told the merge plug-in, as a test reads it back.
    void Observe(int32_t sel, ModuleArgsRecord* args) {
        if (sel == 1214 && args->param[0] && args->param[1])
            logged.emplace_back(static_cast<const char*>(args->param[0]), *static_cast<int32_t*>(args->param[1]));
        if (sel == 1223 && args->param[0]) events.push_back(*static_cast<int32_t*>(args->param[0]));
    }

    void Fill(ModuleCode code, int32_t sel, ModuleCallBlock* block, ModuleArgsRecord* args) {
        if (code == kCodeJobStatus && sel == 1282) {
            statusJson.emplace_back(static_cast<const char*>(args->param[0]));
            if (statusReply) static_cast<PMString*>(args->param[1])->SetUTF8String(*statusReply);
            return;
        }
        if (code == kCodeRules && sel == 2002) {
            int32_t page = 0;
            std::memcpy(&page, static_cast<uint8_t*>(block->record) + 32, 4);
            auto it = ruleKinds.find(page);
            if (it == ruleKinds.end()) {
                block->result = -1005;
                return;
            }
            auto* list = static_cast<K2Vector<int32_t>*>(args->param[0]);
            for (int32_t k : it->second) list->push_back(k);
            return;
        }
        if (code != kCodeCorvane || !args) return;
        switch (sel) {
            case 1214:
            case 1223: Observe(sel, args); break;
            case 1253:
                *static_cast<int32_t*>(args->param[0]) = missingFonts;
                *static_cast<int32_t*>(args->param[1]) = oversetBoxes;
                *static_cast<int32_t*>(args->param[2]) = missingPictures;
                if (args->param[3]) std::memcpy(args->param[3], eventCodes, sizeof eventCodes);
                break;
            case 547: {
                const int32_t which = args->num[1];
                auto it = omitInfo.find(which);
                if (it == omitInfo.end()) break;
                if (it->second.first) *static_cast<char**>(args->param[1]) = Text(*it->second.first);
                *static_cast<int16_t*>(args->param[2]) = it->second.second;
                break;
            }
            case 540:
                if (omittedFlags.empty()) break;
                *static_cast<int32_t**>(args->param[1]) = Ints(omittedPages);
                *static_cast<int32_t**>(args->param[2]) = Ints(omittedFlags);
                break;
            case 504: {
                const int32_t first = args->num[0], end = args->num[1];
                const int32_t batch = std::max(0, std::min(recordsPerBatch, end - first));
                if (args->param[1]) *static_cast<int32_t*>(args->param[1]) = batch;
                if (args->flag[0] == 1 && failMergeFrom > 0 && first >= failMergeFrom) {
                    const int16_t refused = -1;
                    if (block->record) std::memcpy(block->record, &refused, 2);
                    if (args->param[1]) *static_cast<int32_t*>(args->param[1]) = 0;
                    break;
                }
                if (args->flag[0] == 1 && batch > 0) {
                    merged.emplace_back(first, batch);
                    lastBatch = batch;
                    if (fillLinks) fillLinks(first);
                }
                break;
            }
            case 542: {
                const auto it = recordResults.find(args->num[0]);
                if (it == recordResults.end()) break;
                const RecordResult& r = it->second;
                const int32_t figures[6] = {r.firstRecord, r.lastRecord, r.oversetBoxes, r.missingPictures,
                                            r.pageCount, r.damagedPictures};
                if (args->param[1]) *static_cast<uint8_t*>(args->param[1]) = r.skipped;
                for (int k = 0; k < 6; ++k)
                    if (args->param[2 + k]) *static_cast<int32_t*>(args->param[2 + k]) = figures[k];
                if (args->param[8]) *static_cast<PMString*>(args->param[8]) = PMString::FromUTF8(r.problems);
                break;
            }
            case 539:
                if (args->param[1]) *static_cast<int32_t*>(args->param[1]) = batchPageSets < 0 ? lastBatch : batchPageSets;
                break;
            case 617:
                if (args->param[2]) itemInfoModes.push_back(*static_cast<int32_t*>(args->param[2]));
                if (args->param[1]) *static_cast<int16_t*>(args->param[1]) = noRulePages;
                if (args->param[3]) *static_cast<int16_t*>(args->param[3]) = hasRulePages;
                if (onItemInfo) onItemInfo();
                break;
            case 620: {
                const int32_t index = args->param[1] ? *static_cast<int32_t*>(args->param[1]) : -1;
                rangeIndices.push_back(index);
                const int16_t status = index >= 0 && index < exportRanges ? 0 : 1;
                std::memcpy(block->record, &status, 2);
                break;
            }
            case 1294: {
                if (copies.empty()) break;
                const int32_t count = static_cast<int32_t>(copies.size());
                const int32_t* entries = copies.data();
                std::memcpy(copiesInfo + 4, &count, 4);
                std::memcpy(copiesInfo + 8, &entries, sizeof entries);
                *static_cast<const uint8_t**>(args->param[0]) = copiesInfo;
                break;
            }
            default: break;
        }
    }
};

// The linked PDF driver with the real merge plug-in loaded beside it, for
// the rows the scripted receivers pass on (realRows).
using drivertest::LinkedPDFDriverAndMerge;

// A page item's store block holding one record, as the merge plug-in
// writes it: an 8-byte header (payload length, version 1), then the
// record's length, its key and its data, the numbers big-endian.
inline std::vector<uint8_t> AttachedBlock(const char (&key)[5], const std::vector<uint8_t>& data) {
    std::vector<uint8_t> block(16 + data.size());
    const auto put = [&block](std::size_t at, std::size_t value) {
        for (std::size_t i = 0; i < 4; ++i) block[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    };
    put(0, 8 + data.size());
    put(4, 1);
    put(8, data.size());
    std::memcpy(block.data() + 12, key, 4);
    if (!data.empty()) std::memcpy(block.data() + 16, data.data(), data.size());
    return block;
}

// One control-box record of `role` (the role in native order).
inline std::vector<uint8_t> ControlBoxBlock(int32_t role) {
    std::vector<uint8_t> value(4);
    std::memcpy(value.data(), &role, 4);
    return AttachedBlock("zvqG", value);
}

// A press preset of the session ("Press"): bleeds of 9 pt at the top and
// 1.5 pt outside, crop marks on.
inline void AddPressPDFPreset() {
    PDFExportSettings press;
    press.bleedTop = 9;
    press.bleedOutside = 1.5;
    press.cropMarks = true;
    SessionPDFExportPresets().Add(PMString("Press", PMString::kNoTranslate), press);
}

// One variable-link record: the merge plug-in's 548 then finds the item
// variable.
inline std::vector<uint8_t> VariableLinkBlock() { return AttachedBlock("ZVQp", std::vector<uint8_t>(4, 0)); }

// A host with the linked PDF driver and the merge plug-in, the job engine
// on the scripted receivers (which pass the real rows on to the merge
// plug-in), alerts recorded, and a two-page job document.
class JobTest : public ::testing::Test {
protected:
    JobTest() : JobTest(drivertest::LinkedPDFDriverAndMerge()) {}
    explicit JobTest(host::HostOptions options) : host_(std::move(options)) {}

    hosttest::TestHost host_;
    ScriptedReceivers merge;
    std::vector<std::string> alerts;     // shown
    std::vector<std::string> driverLog;  // every driver alert's text
    std::vector<int16_t> states;         // as the passes ran them, repeats folded
    std::unique_ptr<hosttest::DocumentFixture> doc;
    fs::path folder;

    void SetUp() override {
        merge = ScriptedReceivers{};
        alerts.clear();
        driverLog.clear();
        states.clear();
        GetDriverSender() = [this](ModuleCode code, ModuleCallBlock* block) { return merge.Answer(code, block); };
        GetDriverAlertSinks().show = [this](const PMString& t, const PMString&, const PMString&,
                                            const PMString&) -> int16_t {
            alerts.push_back(t.GetUTF8String());
            return 1;
        };
        GetDriverAlertSinks().log = [this](const std::string& text) { driverLog.push_back(text); };
        ResetDriverGlobals();
        ResetJobWork();
        ResetJobSteps();
        GetStatusMarkers() = StatusMarkers{};
        Driver().ownCode = kDriverBuild.moduleCode;
        Driver().registrationDone = true;
        Driver().startupFinished = true;
        Driver().inIdleTask = false;
        SetDefaultDriverPrefs(DriverPrefs());
        InstallDriverJobEngine();
        JobStateTrace() = [this](int16_t s) {
            if (states.empty() || states.back() != s) states.push_back(s);
        };
        folder = fs::path(std::getenv("HOME")) / ("job-" + std::to_string(++counter_));
        fs::create_directories(folder);
        NewDocumentSettings settings;
        settings.pageCount = 2;
        doc = std::make_unique<hosttest::DocumentFixture>(0, settings);
    }
    void TearDown() override {
        JobStateTrace() = nullptr;
        // The job-long export objects belong to this test's host.
        ResetExportMerge();
        ReleaseExportJobObjects();
        ResetExportedPages();
        CloseProgressDialogs();
        ForgetProgressCancelByte();
        doc.reset();
        ResetDriverSender();
        ResetDriverAlertSinks();
        ResetJobSteps();
        ResetJobWork();
        ResetDriverGlobals();
    }

    DriverJobRecord Record(int32_t first = 1, int32_t end = 11, int32_t pageSets = 10) const {
        DriverJobRecord r{};
        r.targetDocument = doc ? UIDRef(doc->DB(), doc->Doc().GetUID()) : UIDRef();
        r.firstRecord = first;
        r.endRecord = end;
        r.duplicationCount = 1;
        r.recordLimit = 100000;
        r.pageSetCount = pageSets;
        r.driverCode = kDriverBuild.moduleCode;
        r.automated = 1;
        return r;
    }
    static int32_t Send(int32_t selector, void* record = nullptr, ModuleArgsRecord* args = nullptr) {
        ModuleCallBlock block{kModulePresetNoAnswer, selector, record, args};
        DispatchDriverCommand(&block);
        return block.result;
    }
    int32_t Start(DriverJobRecord record) {
        drivertest::SetP(Driver().clientBaseName, "job");
        return Send(306, &record);
    }
    // The completion of the outstanding request.
    int32_t Complete(int16_t status = 0, uint8_t stop = 0) {
        MergeCompletionBlock block{};
        block.status = status;
        block.completedSelector = merge.pending;
        block.stopFlag = stop;
        merge.pending = 0;
        return Send(402, &block);
    }
    static void Idle() { RunDriverIdleTask(); }
    // Runs the job until it is idle (or `limit` idle calls passed). Each
    // request gets one idle call in which it stays unanswered (the job must
    // keep waiting), then its completion.
    void RunJob(int limit = 200) {
        for (int i = 0; i < limit && Driver().jobState != 0; ++i) {
            Idle();
            if (!merge.pending) continue;
            const int16_t waiting = Driver().jobState;
            Idle();
            EXPECT_EQ(Driver().jobState, waiting) << "a job moved on without its completion";
            Complete();
        }
    }

private:
    static inline int counter_ = 0;
};

}  // namespace jobtest
