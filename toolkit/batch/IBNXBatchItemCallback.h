// IBNXBatchItemCallback: what a client hands the batch processor to work on
// each document of a batch. The processor opens each listed document in
// turn, calls ProcessDocument once for it and deletes the callback when the
// batch ends.
//
// Contract:
// - `file` is the document's file; `document` its database reference (null
//   database when it could not be opened); `lastDocument` is 1 for the last
//   one. Setting *stopWord to non-zero ends the whole batch after this
//   document.
// - Returns the document's status; a non-zero status is the processor's to
//   report. Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "UIDRef.h"

class IBNXBatchItemCallback {
public:
    virtual ~IBNXBatchItemCallback() = default;
    virtual int16_t ProcessDocument(const IDFile& file, const UIDRef& document, int16_t lastDocument,
                                    int16_t* stopWord) = 0;
};
