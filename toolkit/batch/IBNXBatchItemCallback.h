// IBNXBatchItemCallback: what a client hands the batch processor to work on
// each document of a batch. The processor opens each listed document in
// turn, calls ProcessDocument once for it, closes it again, and deletes the
// callback when it replaces or drops it.
//
// Contract:
// - `file` is the document's file; `document` its database reference (nil
//   when it could not be opened, or was not opened because the batch was
//   stopped); `lastDocument` is 1 for the last entry of the list. Setting
//   *stopWord to non-zero opens no further document: the rest of the list
//   is still handed over, each with a nil document.
// - Returns the document's result code (0 success); the processor hands it
//   back from that RunBatchStep. Main thread only.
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
