// BNXLayoutHelper: how the merge engine and the batch processor open, save
// and close documents: the sample layout helper's operations, plus a layout
// window for a document opened without one and saving a document in place.
// Made on the stack for one task. No alerts: the callers decide what to show.
#pragma once

#include <cstdint>

#include "SDKLayoutHelper.h"
#include "UIDRef.h"

class BNXLayoutHelper : public SDKLayoutHelper {
public:
    BNXLayoutHelper() = default;
    ~BNXLayoutHelper() override = default;

    // 0 when a layout window shows the document afterwards, 1 otherwise (the
    // document stays open as it was).
    int16_t OpenLayoutWindow(const UIDRef& doc);
    // Saves the document to its own file: the host's global error code
    // afterwards, or 1 when it cannot be saved (the document is left alone)
    // or the host's helpers are missing. `canSave` (may be null) gets the
    // file handler's answer.
    int32_t SaveDocument(const UIDRef& doc, int32_t uiFlags, int16_t* canSave);
};

// The same as BNXLayoutHelper::OpenLayoutWindow.
int16_t OpenLayoutWindowCommand(const UIDRef& doc);
