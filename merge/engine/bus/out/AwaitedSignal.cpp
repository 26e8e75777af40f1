/*
 * Remembers the one document and file whose signal completes the outstanding request; a new wait
 * replaces the previous one.
 */
#include "engine/bus/out/AwaitedSignal.h"

#include "engine/bus/out/DriverCalls.h"
#include "engine/bus/out/MergeCompletion.h"

namespace {
bool gAwaiting = false;
UIDRef gDocument;
IDFile gFile;
}  // namespace

void AwaitDocumentSignal(const UIDRef& document, const IDFile& file) {
    gAwaiting = true;
    gDocument = document;
    gFile = file;
}

void StopAwaitingDocumentSignal() {
    gAwaiting = false;
    gDocument = UIDRef();
    gFile = IDFile();
}

bool IsAwaitedDocumentSignal(const UIDRef& document, const IDFile& file) {
    if (!gAwaiting || PendingRequester() == 0) return false;
    // Either match is enough, but a nil document or empty file never matches, even against an
    // unset field.
    if (!document.IsNil() && document == gDocument) return true;
    return !file.IsEmpty() && file == gFile;
}

void CompleteOnDocumentSignal(const UIDRef& document, const IDFile& file) {
    if (!IsAwaitedDocumentSignal(document, file)) return;
    // Cleared before sending, so a repeated signal finds nothing awaited.
    StopAwaitingDocumentSignal();
    SendDeferredCompletion(0, 0);
}

void CompleteRequest(uint8_t stopFlag, int16_t status) {
    StopAwaitingDocumentSignal();
    SendDeferredCompletion(stopFlag, status);
}
