// A batch merge through Corvane's own batch processor and the real
// VNCVProcessDocCallback: the processor opens each listed document, the
// callback merges it and saves its copy, and the processor closes it again.
#include <gtest/gtest.h>

#include "IApplication.h"
#include "IDocumentList.h"
#include "MergeRunSupport.h"
#include "engine/run/MergeRun.h"
#include "reports/batch/CorvaneBatch.h"
#include "strings/PStrCopy.h"

namespace {

namespace fs = std::filesystem;
using runtest::Log;

int32_t OpenDocuments() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
    return list ? list->GetDocCount() : 0;
}

class RealBatchRun : public runtest::MergeRunTest {
protected:
    RealBatchRun() : MergeRunTest({}, false) {}
    void SetUp() override {
        UseData("k1,Paris,75\r\nk2,Lyon,69\r\n");
        runtest::InstallRunFakes();
        AppPrefs().mergeDocuments = 1;
        AppPrefs().proofOption = 1;
        AppPrefs().saveBatchCopies = 1;
        AppPrefs().processWithoutWindows = 1;
        CopyCStrToPStr(AppPrefs().batchSuffix, ".P");
        CorvaneBatch.state.fileList.clear();
        for (const char* name : {"one.indd", "two.indd"}) {
            const fs::path path = own / "batch" / name;
            fs::create_directories(path.parent_path());
            hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{runtest::OneFrame("Dear XXXX.")});
            InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
            InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc.Doc()));
            ASSERT_EQ(handler->SaveAs(doc.Doc(), IDFile(path.string()), 0), 0);
            CorvaneBatch.state.fileList.push_back({0, IDFile(path.string())});
        }
    }
    void TearDown() override { CorvaneBatch.state.fileList.clear(); }
};

TEST_F(RealBatchRun, EachListedDocumentIsOpenedMergedCopiedAndClosed) {
    ASSERT_EQ(OpenDocuments(), 0);
    runtest::RunPendingBatch(100);
    EXPECT_FALSE(MergeState.mergeRunning);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_TRUE(fs::exists(own / "batch" / "one.P.indd"));
    EXPECT_TRUE(fs::exists(own / "batch" / "two.P.indd"));
    EXPECT_EQ(OpenDocuments(), 0);
    int32_t entries = 0;
    for (const std::string& line : Log()) entries += line.rfind("entry", 0) == 0 ? 1 : 0;
    EXPECT_EQ(entries, 2);
    for (const BatchFileEntry& entry : CorvaneBatch.state.fileList) EXPECT_EQ(entry.processed, 1);
    EXPECT_EQ(CorvaneBatch.state.runState, kBatchIdle);
    EXPECT_EQ(MergeState.batchFlag, 0);
}

}  // namespace
