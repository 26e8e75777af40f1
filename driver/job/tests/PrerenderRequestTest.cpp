// The driver's pre-rendering request answered by the pre-rendering
// plug-in as built: the pass runs on the job's document inside the call.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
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

}  // namespace
