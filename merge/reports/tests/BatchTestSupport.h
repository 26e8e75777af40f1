// What the batch processor's tests share: a host over the linked Corvane
// (whose start-up registers it with the real processor), saved documents
// to list, the processor's list filled directly, a run stepped to its end,
// and a callback that records what it was handed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "IDFile.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "batch/IBNXBatchProcessor.h"
#include "core/tests/LinkedCorvane.h"
#include "reports/batch/CorvaneBatch.h"

namespace batchtest {

namespace fs = std::filesystem;

inline constexpr PluginID kCorvane{0x1B9B00};

struct HandedDocument {
    std::string name;
    bool opened = false;
    int16_t isLast = 0;
};

// Records each document; `act` (may be empty) runs inside ProcessDocument.
class RecordingCallback : public IBNXBatchItemCallback {
public:
    using Act = std::function<int16_t(const IDFile&, const UIDRef&, int16_t*)>;
    RecordingCallback(std::vector<HandedDocument>* log, Act act = {}) : log_(log), act_(std::move(act)) {}
    int16_t ProcessDocument(const IDFile& file, const UIDRef& document, int16_t isLast, int16_t* status) override {
        log_->push_back({file.GetName(), !document.IsNil(), isLast});
        return act_ ? act_(file, document, status) : 0;
    }

private:
    std::vector<HandedDocument>* log_;
    Act act_;
};

class BatchTest : public mergetest::WithCorvane {
protected:
    BatchTest();
    ~BatchTest() override;

    InterfacePtr<IBNXBatchProcessor> Processor() const {
        return InterfacePtr<IBNXBatchProcessor>(GetExecutionContextSession(), IID_IBNXBATCHPROCESSOR);
    }
    // A saved, closed document named `name` in the scratch folder.
    fs::path Document(const std::string& name);
    void SetList(const std::vector<fs::path>& files);
    std::vector<std::string> ListNames() const;
    // Steps until the run stops (at most `limit` steps); the number taken.
    int RunToEnd(int limit = 200);
    int32_t OpenDocumentCount() const;

    fs::path folder_;
};

}  // namespace batchtest
