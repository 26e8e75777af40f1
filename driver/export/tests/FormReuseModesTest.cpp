// The form provider's reuse modes 1 and 2 with a group pending: what the
// host's page-item tests (A text content, B anchored item, C inline item)
// decide for the item that comes next.
#include <gtest/gtest.h>

#include <cstring>

#include "DriverPrefs.h"
#include "ExportState.h"
#include "FormXObjectProvider.h"
#include "FormXObjectTables.h"
#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "JobTestSupport.h"
#include "PDFExportIDs.h"

namespace {

using namespace jobtest;

// An empty frame (it opens the group), a text frame, a placed image in its
// frame and an empty frame again, all on the first page.
const char* kReuseItems = R"({"format": "corvane-layout", "version": 1,
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "bounds": [36, 200, 100, 260]},
    {"type": "frame", "content": "text", "bounds": [36, 36, 400, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Static", "font": "Nimbus Sans"}]}]}},
    {"type": "frame", "content": "graphic", "bounds": [300, 300, 400, 400],
     "items": [{"type": "image", "bounds": [300, 300, 400, 400], "file": "@FIXTURES@/picture.jpg"}]},
    {"type": "frame", "bounds": [200, 200, 260, 260]}]}]})";

class ReuseModes : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        std::string json = kReuseItems;
        json.replace(json.find("@FIXTURES@"), 10, OUTPUT_FIXTURES_FOR_DRIVER);
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{json});
        ASSERT_TRUE(doc->DB());
        Driver().job.record = Record(1, 2, 1);
        ResetFormXObjectTables();
        GetExportState().active = 1;
        GetExportState().pdfVT = true;
    }
    void TearDown() override {
        GetExportState() = ExportState{};
        ResetFormXObjectTables();
        JobTest::TearDown();
    }
    UIDRef Image() const {
        InterfacePtr<IHierarchy> frame(InstantiateAs<IHierarchy>(doc->Item(2)));
        return frame ? UIDRef(doc->DB(), frame->GetChildUID(0)) : UIDRef();
    }
};

TEST_F(ReuseModes, WithAGroupPendingTheHostsTestsChooseTheCode) {
    struct Case {
        const char* what;
        int32_t mode;
        int which;  // 1 text frame, 2 the image's frame, 3 the image, 4 an empty frame
        int32_t kind;
    } cases[] = {
        // On a page and passing test A (text content): closed before it.
        {"text frame, mode 1", 1, 1, kFormXObjectCloseBefore},
        {"text frame, mode 2", 2, 1, kFormXObjectCloseBefore},
        // A placed item failing B with no owner passing C: closed with it
        // in mode 2; in mode 1 it only joins.
        {"image, mode 2", 2, 3, kFormXObjectCloseWith},
        {"image, mode 1", 1, 3, kFormXObjectAdd},
        // A spline item with no owner passing C: a new group in mode 1; in
        // mode 2 only one holding a single such placed child.
        {"empty frame, mode 1", 1, 4, kFormXObjectCloseAndOpen},
        {"empty frame, mode 2", 2, 4, kFormXObjectAdd},
        {"image frame, mode 2", 2, 2, kFormXObjectCloseAndOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memcpy(DriverPrefs().pdf.current + 4160, &c.mode, 4);  // pdfReuseMode
        ResetFormXObjectTables();  // no group written before: nothing to reuse
        CVPDPDFFormXObjectProvider provider;
        provider.BeginFormXObjectPage(0);
        int32_t kind = -1, id = -1;
        provider.ClassifyPageItem(doc->Item(0), &kind, &id);
        ASSERT_EQ(kind, kFormXObjectOpen);
        ASSERT_TRUE(provider.GroupPending());
        const UIDRef item = c.which == 3 ? Image() : doc->Item(c.which == 4 ? 3 : c.which);
        ASSERT_TRUE(item.GetDataBase());
        provider.ClassifyPageItem(item, &kind, &id);
        EXPECT_EQ(kind, c.kind);
    }
}

}  // namespace
