/*
 * Gives each batch test a clean shared batch state and a folder of its own, with helpers to make
 * real documents and drive a run. The constructor resets CorvaneBatch and creates the folder.
 * Document saves files there, SetList puts them in the list, and RunToEnd steps the processor
 * through them.
 */
#include "BatchTestSupport.h"

#include <unistd.h>

#include "DocumentFixture.h"
#include "IApplication.h"
#include "IDocumentList.h"
#include "SDKLayoutHelper.h"

namespace batchtest {

BatchTest::BatchTest() {
    // A fresh run state; the client stays as the start-up registered it.
    BatchState fresh;
    fresh.clientID = CorvaneBatch.state.clientID;
    fresh.clientName = CorvaneBatch.state.clientName;
    CorvaneBatch.state = std::move(fresh);
    CorvaneBatch.progress = BatchProgressState{};
    static int counter = 0;
    const char* home = std::getenv("HOME");
    // The process number and the counter keep parallel processes and successive tests out of each
    // other's folders.
    folder_ = fs::path(home ? home : "/tmp") / ("batch-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Must follow the creation, as canonical fails on a path that does not exist.
    folder_ = fs::canonical(folder_);
}

BatchTest::~BatchTest() {
    // A test left early by an assertion never reaches EndBatch, so the callback is dropped here.
    CorvaneBatch.state.callback.reset();
    CorvaneBatch.state.fileList.clear();
    // The overload with an error code does not throw on a failed removal.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

fs::path BatchTest::Document(const std::string& name) {
    const fs::path file = folder_ / name;
    fs::create_directories(file.parent_path());
    hosttest::DocumentFixture doc(1);
    SDKLayoutHelper helper;
    EXPECT_EQ(helper.SaveDocumentAs(doc.Doc(), IDFile(file.string()), 0), 0);
    return file;
}

void BatchTest::SetList(const std::vector<fs::path>& files) {
    CorvaneBatch.state.fileList.clear();
    for (const fs::path& f : files) CorvaneBatch.state.fileList.push_back({0, IDFile(f.string())});
}

std::vector<std::string> BatchTest::ListNames() const {
    std::vector<std::string> names;
    for (const BatchFileEntry& e : CorvaneBatch.state.fileList) names.push_back(e.file.GetName());
    return names;
}

// Returns the number of steps taken; a run that never ends stops at the limit.
int BatchTest::RunToEnd(int limit) {
    InterfacePtr<IBNXBatchProcessor> processor = Processor();
    int16_t running = 1;
    int steps = 0;
    while (running && steps < limit) {
        processor->RunBatchStep(kCorvane, &running);
        ++steps;
    }
    return steps;
}

int32_t BatchTest::OpenDocumentCount() const {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
    return list ? list->GetDocCount() : 0;
}

}  // namespace batchtest
