// Which document signal completes the outstanding driver request.
//
// A save, save-as or close that a request asked for finishes inside the
// host, which then signals it; only the signal of that document (or of the
// file it was saved to) completes the request, so a save or close of some
// other document while the request waits sends nothing. Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "UIDRef.h"

// The request now waits for a signal of `document` or of `file`.
void AwaitDocumentSignal(const UIDRef& document, const IDFile& file);
// The request no longer waits for a signal (its handler completes it).
void StopAwaitingDocumentSignal();
// True while a request waits for a signal of `document` or `file`.
bool IsAwaitedDocumentSignal(const UIDRef& document, const IDFile& file);
// The document watch's completion: status 0 to the waiting driver when the
// signal is the awaited one; nothing otherwise.
void CompleteOnDocumentSignal(const UIDRef& document, const IDFile& file);
// Completes the outstanding request from its handler: the signal is no
// longer awaited and the driver gets its 402.
void CompleteRequest(uint8_t stopFlag, int16_t status);
