// A batch merge through Corvane's own batch processor and the real
// VNCVProcessDocCallback: the processor opens each listed document, the
// callback merges it and saves its copy, and the processor closes it again.
#include <gtest/gtest.h>

#include "IApplication.h"
#include "IDocumentList.h"
#include "MergeRunSupport.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "engine/run/MergeRun.h"
#include "engine/state/records/OpenPullRecordSource.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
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

// A pull fetches its record as the document merge of the same run does:
// in a batch with the first-record offset (less one, with the document
// name for output) and the batch's record choice. The offset is also the
// fetch's quiet flag, so with no data file on record only a fetch at
// offset 0 asks the user to locate one.
class PullInBatch : public runtest::MergeRunTest {};

TEST_F(PullInBatch, ThePullFetchesWithTheBatchsOffsetAndRecordChoice) {
    UseData("k1,Paris,75\r\n");
    RecordDefinition* definition = nullptr;
    ASSERT_EQ(FindRecordDefinition(GetActiveRecordDefinitionName(), &definition, 0), 0);
    ASSERT_TRUE(definition);
    definition->databasePath[0] = 0;  // no data file on record
    struct Row {
        int line;
        int16_t batch;
        uint8_t useDocumentName;
        int16_t firstRecordOffset;
        bool asks;
    };
    const Row rows[] = {
        {__LINE__, 0, 1, 3, false},  // a single merge's pull stays quiet
        {__LINE__, 1, 1, 3, false},  // offset 2
        {__LINE__, 1, 1, 1, true},   // offset 0
        {__LINE__, 1, 0, 3, true},   // without the document name the offset is 0
    };
    for (const Row& row : rows) {
        host::ui::Driver()->ClearEvents();
        MergeState.batchFlag = row.batch;
        AppPrefs().useDocumentNameForOutput = row.useDocumentName;
        AppPrefs().firstRecordOffset = row.firstRecordOffset;
        AppPrefs().batchRecordSource = 1;
        if (row.asks) hosttest::LoadUIScript(R"([ { "choose": "open", "cancel": true } ])");
        RecordDefinition* found = nullptr;
        DataSource* source = nullptr;
        int16_t status = 0, encoding = 0;
        PStr255 label{};
        EngineStatus = 0;
        OpenPullRecordSource(true, &found, &source, &status, &encoding, label);
        EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Chooser).size(), row.asks ? 1u : 0u)
            << "row at line " << row.line;
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "") << "row at line " << row.line;
    }
    MergeState.batchFlag = 0;
    EngineStatus = 0;
}

}  // namespace
