// The front document's tag-display switches, through the plug-in's
// commands.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "IDocument.h"
#include "IDocumentStore.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "core/tests/LinkedCorvane.h"
#include "docops/marks/DocumentDataBlocks.h"

namespace {

// The switches act on the front document alone, and this host has none open, so each reports
// failure with 1.
TEST(DocumentSwitches, WithoutAFrontDocumentEachAnswersOne) {
    hosttest::TestHost host{mergetest::LinkedCorvane()};
    EXPECT_EQ(SetDataTagsDisplayed(true), 1);
    EXPECT_EQ(SetSarnetChartTagsDisplayed(true), 1);
}

TEST(DocumentSwitches, EachSetsItsSwitchOnTheFrontDocument) {
    hosttest::TestHost host{mergetest::LinkedCorvane()};
    hosttest::DocumentFixture doc;
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    InterfacePtr<IDocumentStore> store(InstantiateAs<IDocumentStore>(document->GetDocWorkSpace()));
    ASSERT_TRUE(store);
    // Each switch has to take both values in turn, so a call that left the store unchanged would
    // fail one of the rounds. The values are read from the store in the document's workspace, not
    // through the query functions.
    for (bool on : {false, true}) {
        EXPECT_EQ(SetDataTagsDisplayed(on), 0);
        EXPECT_EQ(store->GetDataTagsDisplayed(), on ? 1 : 0);
        EXPECT_EQ(SetSarnetChartTagsDisplayed(on), 0);
        EXPECT_EQ(store->GetChartTagsDisplayed(), on ? 1 : 0);
    }
}

}  // namespace
