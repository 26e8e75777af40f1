// The driver's pre-rendering request answered by the pre-rendering
// plug-in as built: the pass runs on the job's document inside the call.
#include <gtest/gtest.h>

#include <filesystem>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "IHierarchy.h"
#include "ILinkManager.h"
#include "ILinkResource.h"
#include "JobTestSupport.h"
#include "DriverState.h"
#include "DriverTestSupport.h"
#include "IDocumentLayer.h"
#include "ILayerList.h"
#include "JobRequests.h"
#include "PDFExportPresets.h"
#include "UIRecord.h"

namespace {

host::HostOptions LinkedPDFDriverAndPruvo() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"Pruvo"});
    options.linkedPlugIns.emplace_back("CorvanePDF", GetPlugIn());
    return options;
}

std::string DriverPrerenderDocument(const char* layers) {
    return std::string(R"({"format": "corvane-layout", "version": 1,
      "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1}, "layers": )") + layers +
           R"(, "spreads": [{"pages": [{"size": [600, 800]}],
                 "items": [{"type": "frame", "bounds": [10, 10, 50, 50], "fill": "Black"}]}]})";
}

TEST(DriverPrerendering, TheUngroupPassRunsOnTheJobsDocumentAndAnswersZero) {
    hosttest::TestHost host(LinkedPDFDriverAndPruvo());
    ResetDriverSender();
    hosttest::DocumentFixture doc{
        hosttest::DocumentFixture::Description{DriverPrerenderDocument(R"([{"name": "Layer 1", "locked": true}])")}};
    Driver().job.record.targetDocument = doc.Doc();
    uint8_t stop = 9;
    EXPECT_EQ(RequestOptimizeDocument(4, 1, 1, 0, 1, &stop), 0);
    EXPECT_EQ(stop, 0);
    // The pass unlocked the layer: it reached the document.
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(doc.Doc()));
    InterfacePtr<IDocumentLayer> layer(layers->QueryNthLayer(1));
    EXPECT_FALSE(layer->IsLocked());
    Driver().job.record.targetDocument = UIDRef();
}

TEST(DriverPrerendering, AFailedPassOfAnAutomatedJobAnswersNonZeroWithoutAnAlert) {
    hosttest::TestHost host(LinkedPDFDriverAndPruvo());
    ResetDriverSender();
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{
        DriverPrerenderDocument(R"([{"name": "Layer 1"}, {"name": "_Corvane_"}])")}};
    Driver().job.record.targetDocument = doc.Doc();
    const std::size_t alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size();
    OptimizeRequest request;
    request.mode = 2;
    request.flags[1] = 1;
    request.flags[2] = 1;  // automated
    request.flags[3] = 0;  // no alerts
    uint8_t stop = 9;
    EXPECT_NE(SendOptimizeRequest(request, &stop), 0);
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(), alerts);
    Driver().job.record.targetDocument = UIDRef();
}

// The bar-code plug-in (its recording stand-in, scripted to claim every
// graphic frame) writes its EPS files into the merge plug-in's temporary
// folder: the pass links the bar-code frames there before it renders them.
TEST(DriverPrerendering, TheBarCodePlugInsFramesAreRelinkedToTheMergesTemporaryFolder) {
    bustest::BusTestHost host({"Corvane", "Pruvo", "FakeQuadrix"});
    ResetDriverSender();
    auto quadrix = bustest::BusTestHost::Control(PMIID{0x169B00});
    ASSERT_TRUE(quadrix);
    standin::ScriptedAnswer holds;
    holds.result = 0;
    holds.writes.push_back(standin::Write(standin::Target::kBehindArg, 6, 0, uint8_t{1}));
    ASSERT_TRUE(quadrix->SetAnswer(1330, holds));
    const std::filesystem::path temp = jobtest::ScriptedReceivers::TempFiles();
    const std::filesystem::path picture =
        std::filesystem::path(CORVANE_SOURCE_DIR) / "host/output/tests/fixtures/picture.jpg";
    std::filesystem::copy_file(picture, temp / "picture.jpg");
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{std::string(R"({"format": "corvane-layout",
      "version": 1, "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1}, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [600, 800]}], "items": [{"type": "frame", "content": "graphic",
        "bounds": [100, 100, 200, 200], "items": [{"type": "image", "bounds": [100, 100, 200, 200], "file": ")") +
                                                                          picture.string() + R"("}]}]}]})"}};
    // Variable (one link of kind 0, key "k"), so that it stays live after the pass.
    const UIDRef frame = doc.Item(0);
    const std::vector<uint8_t> linkRecord = {0, 0, 0, 18, 0, 1, 0, 0, 0, 10, 5, 'k', 'y', '.', 'r', '1', 1, 'k'};
    ASSERT_EQ(doc.SetItemBlock(frame, jobtest::AttachedBlock("ZVQp", linkRecord)), 0);
    Driver().job.record.targetDocument = doc.Doc();
    OptimizeRequest request;
    request.mode = 1;
    request.flags[2] = 1;
    uint8_t stop = 9;
    EXPECT_EQ(SendOptimizeRequest(request, &stop), 0);
    EXPECT_EQ(stop, 0);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    ASSERT_TRUE(node && node->GetChildCount() == 1);
    InterfacePtr<ILinkManager> links(InstantiateAs<ILinkManager>(UIDRef(doc.DB(), node->GetChildUID(0))));
    ASSERT_TRUE(links && links->GetLinkCount() == 1);
    InterfacePtr<ILinkResource> link(links->QueryNthLink(0));
    EXPECT_EQ(std::filesystem::path(link->GetLongName().GetUTF8String()), temp / "picture.jpg");
    bool asked = false;
    for (const auto& call : quadrix->Calls()) asked = asked || call.selector == 1330;
    EXPECT_TRUE(asked);
    Driver().job.record.targetDocument = UIDRef();
}

// A PDF job with pre-rendering on asks for the ungroup pass in state 11
// with what its PDF export settings give: their bleeds as the four margins
// and their one pre-render setting (marks) at byte 20; byte 22 stays clear,
// as those settings have no second one. The pass runs on the job document.
class PDFJobPrerendering : public jobtest::JobTest {
protected:
    PDFJobPrerendering() : JobTest(WithPruvo()) {}
    static host::HostOptions WithPruvo() {
        host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"Corvane", "Pruvo"});
        options.linkedPlugIns.emplace_back("CorvanePDF", GetPlugIn());
        return options;
    }
};

TEST_F(PDFJobPrerendering, TheRequestCarriesTheJobsExportSettingsAndThePassRunsOnTheJobDocument) {
    jobtest::AddPressPDFPreset();
    SessionPDFExportPresets().SetLastUsedName(PMString("Press", PMString::kNoTranslate));
    uint8_t* s = DriverPrefs().pdf.current;
    s[2344] = 1;  // pre-render
    const int32_t optimizeMode = 2;
    std::memcpy(s + 2348, &optimizeMode, 4);
    doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{R"({"format":
      "corvane-layout", "version": 1, "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1},
      "layers": [{"name": "Layer 1", "locked": true}],
      "spreads": [{"pages": [{"size": [600, 800]}]}, {"pages": [{"size": [600, 800]}]}]})"});
    merge.loaded.insert(kCodePruvo);
    ASSERT_EQ(Start(Record(1, 3, 2)), 0);
    RunJob();
    EXPECT_EQ(Driver().jobState, 0);
    ASSERT_EQ(merge.Count(571), 1);
    const auto call = std::find_if(merge.calls.begin(), merge.calls.end(), [](const auto& c) { return c.selector == 571; });
    EXPECT_EQ(call->code, kCodePruvo);
    ModuleArgsRecord args{};
    ASSERT_EQ(call->args.size(), sizeof args);
    std::memcpy(&args, call->args.data(), sizeof args);
    int16_t option1 = -1, option2 = -1;
    int32_t right = 0;
    std::memcpy(&option1, call->args.data() + 20, 2);
    std::memcpy(&option2, call->args.data() + 22, 2);
    std::memcpy(&right, call->args.data() + 116, 4);
    EXPECT_EQ(args.num[0], 4);
    EXPECT_EQ((std::vector<int32_t>{args.num[1], args.num[2], args.num[3], right}),
              (std::vector<int32_t>{9 << 16, 0, 0, 3 << 15}));
    EXPECT_EQ(option1, 1);
    EXPECT_EQ(option2, 0);
    EXPECT_EQ((std::vector<int>{args.flag[0], args.flag[1], args.flag[2]}), (std::vector<int>{1, 1, 1}));
    // The ungroup pass unlocked the job document's layer and answered 0:
    // the job went on to its export.
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(doc->Doc()));
    InterfacePtr<IDocumentLayer> layer(layers->QueryNthLayer(1));
    EXPECT_FALSE(layer->IsLocked());
    EXPECT_EQ(std::find(states.begin(), states.end(), 43), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), 19), states.end());
}

}  // namespace
