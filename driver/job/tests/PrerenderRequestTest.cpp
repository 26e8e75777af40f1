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

}  // namespace
