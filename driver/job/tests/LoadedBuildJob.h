// A job run through a loaded driver build (PDF, OPS or PPML) as the merge
// plug-in would drive it: a host with the build, the recording merge
// stand-in and the pre-rendering plug-in as built (its pass runs on the job
// document), a two-page job document, the build registered,
// the merge's "TempFiles" folder answered for 537, then job 306 and a
// completion (402) for every asynchronous request, over 40 idle passes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "bus/wire/DriverJobRecord.h"
#include "IIdleTask.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "JobTestSupport.h"
#include "bus/IModuleInterface.h"
#include "bus/ModuleCallBlock.h"

namespace jobtest {

struct LoadedBuildJob {
    int32_t endRecord = 3;  // records 1 .. endRecord - 1
    bool automated = true;
    // Before the job starts (the merge stand-in's calls are cleared after it).
    std::function<void(IModuleInterface*, standin::IStandInControl*)> prepare;
    // After the last idle pass, while the host still stands.
    std::function<void(standin::IStandInControl*)> finished;
    // A layout description of the job document in place of two blank pages.
    std::string layout;
    // The job document after the last idle pass.
    std::function<void(const UIDRef&)> document;
};

// The merge stand-in's calls from the job's start on (none when the build
// did not load).
inline std::vector<standin::RecordedCall> RunLoadedBuildJob(const char* plugIn, uint32_t prefix,
                                                            const LoadedBuildJob& job) {
    bustest::BusTestHost host({plugIn, "FakeCorvane", "Pruvo"});
    NewDocumentSettings settings;
    settings.pageCount = 2;
    const std::unique_ptr<hosttest::DocumentFixture> fixture =
        job.layout.empty() ? std::make_unique<hosttest::DocumentFixture>(0, settings)
                           : std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{job.layout});
    hosttest::DocumentFixture& doc = *fixture;
    InterfacePtr<IModuleInterface> module(GetExecutionContextSession(), PMIID{prefix + 6});
    InterfacePtr<IIdleTask> idle(GetExecutionContextSession(), PMIID{prefix + 1});
    auto merge = bustest::BusTestHost::Control(PMIID{0x1B9B08});
    if (!module || !idle || !merge) {
        ADD_FAILURE() << plugIn << " not loaded";
        return {};
    }
    idle->RunTask(0, nullptr);  // registration
    merge->ClearCalls();
    // The merge plug-in's "TempFiles" folder, where an automated job's
    // output goes when its client names no folder.
    const std::filesystem::path temp = std::filesystem::path(std::getenv("HOME")) / "TempFilesOfTheMerge";
    std::filesystem::create_directories(temp);
    standin::ScriptedAnswer folder;
    folder.result = 0;
    folder.texts.push_back(standin::ScriptedText{standin::Target::kBehindArg, 1, std::nullopt, 0, false, temp.string()});
    EXPECT_TRUE(merge->SetAnswer(537, folder));

    if (job.prepare) job.prepare(module.get(), merge.get());
    merge->ClearCalls();
    DriverJobRecord record{};
    record.targetDocument = UIDRef(doc.DB(), doc.Doc().GetUID());
    record.firstRecord = 1;
    record.endRecord = job.endRecord;
    record.duplicationCount = 1;
    record.recordLimit = 1000;
    record.pageSetCount = 2;
    record.automated = job.automated ? 1 : 0;
    ModuleCallBlock start{-1, 306, &record, nullptr};
    module->ModuleProcess(&start);
    EXPECT_EQ(start.result, 0) << plugIn;

    std::size_t seen = 0;
    for (int i = 0; i < 40; ++i) {
        const auto calls = merge->Calls();
        int32_t awaited = 0;
        for (; seen < calls.size(); ++seen)
            if (IsAsync(calls[seen].selector)) awaited = calls[seen].selector;
        if (awaited) {
            uint8_t completion[16] = {};
            std::memcpy(completion + 4, &awaited, 4);
            ModuleCallBlock done{-1, 402, completion, nullptr};
            module->ModuleProcess(&done);
        }
        idle->RunTask(0, nullptr);
    }
    if (job.finished) job.finished(merge.get());
    if (job.document) job.document(doc.Doc());
    return merge->Calls();
}

inline std::vector<int32_t> SelectorsOf(const std::vector<standin::RecordedCall>& calls) {
    std::vector<int32_t> selectors;
    selectors.reserve(calls.size());
    for (const auto& call : calls) selectors.push_back(call.selector);
    return selectors;
}

}  // namespace jobtest
