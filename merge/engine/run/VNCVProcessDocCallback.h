// VNCVProcessDocCallback: what a batch merge hands the batch processor. For
// each document it runs the pre-processing script, selects the document's
// merge report, merges the document and, with the batch-copies preference,
// saves the merged document as a copy beside its source (BatchCopyPath).
// A copy that cannot be saved sets EngineStatus to 118 and the batch's stop
// word. It has no state of its own.
#pragma once

#include "batch/IBNXBatchItemCallback.h"

class VNCVProcessDocCallback : public IBNXBatchItemCallback {
public:
    ~VNCVProcessDocCallback() override = default;
    int16_t ProcessDocument(const IDFile& file, const UIDRef& document, int16_t lastDocument,
                            int16_t* stopWord) override;
};
