// What the driver-request and output-run tests share: a host with the
// linked merge plug-in and the recording PDF driver, a document saved to a
// file of its own, requests sent as the driver sends them, and the
// completions (402) the driver received.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IPageList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "UIRecord.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "core/prefs/AppPrefs.h"
#include "core/tests/LinkedCorvane.h"
#include "engine/bus/out/MergeCompletion.h"
#include "engine/bus/in/MergeDispatcher.h"
#include "engine/bus/out/AwaitedSignal.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/VNCVMergeState.h"
#include "records/sources/RecordEngine.h"

namespace requesttest {

// Completions() reads these from the record of each 402 call at byte offsets 0, 4 and 8, so the
// stop byte follows two 32-bit words.
struct Completion {
    int32_t status;
    int32_t selector;
    uint8_t stop;
};

// The merge plug-in is linked into the test program instead of loaded from a folder, so tests can
// call its functions and read its globals, such as MergeState, directly.
inline host::HostOptions Options() {
    host::HostOptions options = hosttest::Only(bustest::FakePlugInFolder(), {"FakePDFDriver"});
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    return options;
}

// Pages given one spread each; the text set in `font` when one is named.
inline std::string Layout(int pages, const std::string& font = "") {
    // With no font named the key is left out altogether. The name goes into the JSON unescaped, so
    // it must not hold a quote or a backslash.
    const std::string run = font.empty() ? R"({"text": "Page"})" : R"({"text": "Page", "font": ")" + font + R"("})";
    std::string spreads;
    for (int i = 0; i < pages; ++i) {
        // The comma goes before every spread but the first. With 0 pages the loop does not run and
        // the spread list stays empty.
        if (i) spreads += ",";
        spreads += R"({"pages": [{"size": [612, 792]}], "items": [{"type": "frame", "content": "text",
                       "bounds": [100, 100, 200, 300], "text": {"paragraphs": [{"runs": [)" + run + "]}]}}]}";
    }
    return R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}], "spreads": [)" + spreads +
           "]}";
}

class DriverJob : public ::testing::Test {
public:
    // Must stay declared before driver_: members are built in this order, so the host exists when
    // the driver's control interface is asked for, and that interface is released before the host
    // goes.
    hosttest::TestHost host_{Options()};
    InterfacePtr<standin::IStandInControl> driver_ = bustest::BusTestHost::Control(IID_IPDFDRIVERMODULE);
    std::filesystem::path folder_;

    DriverJob() {
        host::ui::Driver()->SetReportStream(nullptr);
        // The state reset here lives in globals of the linked plug-in, which outlast one test's
        // host, so nothing else clears it between tests.
        ResetMergeState();
        AllocateMergeTables();
        ResetWorkingCopy();
        StopAwaitingDocumentSignal();
        SetPendingRequester(0);
        RequestHooks() = DriverRequestHooks{};
        EngineStatus = 0;
        const char* home = std::getenv("HOME");
        // The path is the same for each test, so files of an earlier test are removed before the
        // folder is made again. The destructor leaves the last test's files in place.
        folder_ = std::filesystem::path(home ? home : "/tmp") / "driver-job";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    ~DriverJob() override {
        // This body runs before the members are destroyed, so the cleaning up still has a live
        // host.
        RequestHooks() = DriverRequestHooks{};
        ResetWorkingCopy();
        ResetMergeState();
        SetPendingRequester(0);
        EngineStatus = 0;
    }

    // A document opened from a layout and saved as `name` in the test folder.
    UIDRef SavedDocument(const std::string& name, int pages = 1, const std::string& font = "") {
        hosttest::DocumentFixture fixture(hosttest::DocumentFixture::Description{Layout(pages, font)});
        const UIDRef doc = fixture.Doc();
        // Callers use the returned reference after this fixture object is gone, so the fixture
        // must let go of the document before its destructor runs.
        fixture.Release();
        const IDFile file((folder_ / name).string());
        EXPECT_EQ(Handler(doc)->SaveAs(doc, file, 0), 0);
        return doc;
    }
    static InterfacePtr<IDocFileHandler> Handler(const UIDRef& doc) {
        InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
        // By the SDK's convention a Query call returns a reference the caller owns; InterfacePtr
        // takes it over and releases it.
        return InterfacePtr<IDocFileHandler>(utils->QueryDocFileHandler(doc));
    }
    static InterfacePtr<IDocument> Doc(const UIDRef& ref) { return InterfacePtr<IDocument>(InstantiateAs<IDocument>(ref)); }
    static int32_t Pages(const UIDRef& ref) {
        InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(ref));
        // A reference without a page list gives -1, which no expected page count equals.
        return pages ? pages->GetPageCount() : -1;
    }

    // One request as the driver sends it; the reply's status.
    static int32_t Send(int32_t selector, ModuleArgsRecord* args, ModuleCode sender = kCodePDFDriver) {
        // Both the reply and the arguments are passed by address, so they must live until the
        // dispatcher returns. Two results come back: block.result, checked here for every request,
        // and the reply's status, left for the test to judge.
        ModuleReplyRecord reply{};
        reply.senderCode = sender;
        ModuleCallBlock block{-1018, selector, &reply, args};
        DispatchMergeCommand(&block);
        EXPECT_EQ(block.result, 0) << selector;
        return reply.status;
    }
    static ModuleArgsRecord Args(std::initializer_list<void*> pointers) {
        // The pointers fill param from index 0 and the rest stay null. They are only borrowed, so
        // what they point to must outlive the request, and the list must not be longer than param.
        ModuleArgsRecord args{};
        int k = 0;
        for (void* p : pointers) args.param[k++] = p;
        return args;
    }
    std::vector<Completion> Completions() const {
        // Calls with other selectors are passed over, and the completions keep the order in which
        // the driver recorded them.
        std::vector<Completion> out;
        for (const standin::RecordedCall& call : driver_->Calls())
            if (call.selector == 402)
                out.push_back({call.RecordField<int32_t>(0), call.RecordField<int32_t>(4), call.RecordField<uint8_t>(8)});
        return out;
    }
    static std::vector<std::string> Alerts() {
        std::vector<std::string> texts;
        for (const host::ui::UIEvent& e : hosttest::UIEvents(host::ui::UIEvent::Kind::Alert)) texts.push_back(e.text);
        return texts;
    }
};

}  // namespace requesttest
