// Shared set-up of the merge-run and menu-action tests: a host over the
// linked Corvane plug-in and a fake batch processor (no outside stand-in,
// so every outside module is absent); a record definition "Shop" over a
// small delimited data file; documents of one text frame whose links are
// tagged by the tests; recording pulls, report hooks and dialogs in place
// of the owners still to come.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "ICommandProcessor.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "UIRecord.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "batch/IBNXBatchProcessor.h"
#include "core/tests/LinkedCorvane.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/run/FramePullSeam.h"
#include "engine/run/ReportHooksSeam.h"
#include "engine/run/RunServicesSeam.h"
#include "engine/run/StoryPullSeam.h"
#include "engine/state/VNCVMergeState.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "links/tests/DataTagSupport.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/sources/DataSources.h"
#include "records/sources/RecordEngineGlobals.h"
#ifndef RECORDS_FIXTURE_DIR
#define RECORDS_FIXTURE_DIR ENGINE_FIXTURE_DIR
#endif
#include "records/tests/DataFolderSupport.h"
#include "records/tests/DefinitionSetSupport.h"

namespace runtest {

namespace fs = std::filesystem;

// What the recording fakes saw, in order ("frames 1/0" = frames pass in
// cycle 1 with firstOnPass 0, "entry 3 120 msg" = a report entry, ...).
std::vector<std::string>& Log();

// The fake batch processor's documents: each is handed to the callback on
// one RunBatchStep.
struct BatchDocument {
    IDFile file;
    UIDRef document;
};
std::vector<BatchDocument>& BatchDocuments();
// The stop word the processor keeps, as its callbacks left it.
int16_t& BatchStopWord();

// How the fake pulls behave in each pass.
struct PullScript {
    int32_t framesStatus = 0;   // non-zero: the frame pull fails to build
    int16_t framesResult = 0;   // the frames result word and message
    std::string framesMessage;
    int16_t textResult = 0;
    std::string textMessage;
    int32_t firstOnLinks = 0;   // first-on links the text pass of cycle 1 skips
    bool firstOnEveryCycle = false;  // ... and of every later cycle too
    bool stop = false;          // the text pass asks the merge to stop
    std::u16string value;       // the text every link takes (empty: unchanged)
};
PullScript& Pulls();

// Makes a batch merge pending as its set-up dialog does and runs idle calls
// until it ends (at most `limit`); the number of calls.
int32_t RunPendingBatch(int32_t limit);

// Installs the recording pulls, hooks and dialogs; ResetRunSeams puts the
// defaults back.
void InstallRunFakes();
void ResetRunSeams();

// The host of these tests, with the outside stand-ins named (none: every
// outside module is absent); without `fakeBatch` Corvane's own batch
// processor serves the batches.
host::HostOptions RunHostOptions(std::initializer_list<std::string> standIns = {}, bool fakeBatch = true);

inline std::string OneFrame(const std::string& text) {
    return R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "text", "bounds": [0, 0, 400, 300],
         "text": {"paragraphs": [{"runs": [{"text": ")" + text + R"("}]}]}}]}]})";
}

class MergeRunTest : public ::testing::Test, protected datatest::OwnFolders {
protected:
    explicit MergeRunTest(std::initializer_list<std::string> standIns = {}, bool fakeBatch = true);
    ~MergeRunTest() override;

    // The definition "Shop" over `rows` (comma, CR LF) of key, city, zip and
    // pic, with extraction records "City", "Zip" and "Pic".
    void UseData(const std::string& rows);
    // A document of one text frame holding `text`; its story is story_.
    void Open(const std::string& text);
    // Tags [start, start + length) as a link to `record`.
    int16_t Tag(int32_t start, int32_t length, const std::string& record);
    std::string Utf8() const;
    int32_t UndoSteps() const;
    std::string UndoName() const;
    bool Undo();

    hosttest::TestHost host_;
    fs::path maker;
    std::string dataPath_;
    std::unique_ptr<hosttest::DocumentFixture> doc_;
    UIDRef frame_, story_;
    VNCVAppPrefsRec savedPrefs_{};
};

}  // namespace runtest
