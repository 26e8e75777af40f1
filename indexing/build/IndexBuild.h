// The index build over a batch of documents: the request (menu action,
// tagger panel or the bus), the idle steps that start, run and finish the
// batch through Tabulon's own batch processor, and the work done for each
// document (page-collision check and collection, or renumbering).
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"
#include "batch/IBNXBatchItemCallback.h"

inline constexpr char kTabulonCloseOpenFilesErrorKey[] = "0x13c700kTabulonCloseOpenFilesErrorKey";
inline constexpr char kTabulonBuildIndexAbortedKey[] = "0x13c700kTabulonBuildIndexAbortedErrorKey";
inline constexpr char kTabulonNoIndexMarkersKey[] = "0x13c700kTabulonNoIndexMarkersErrorKey";
inline constexpr char kTabulonDocumentSaveErrorKey[] = "0x13c700kTabulonDocumentSaveErrorKey";
inline constexpr char kTabulonDocumentsRenumberedKey[] = "0x13c700kTabulonDocumentsRenumberedMessageKey";
// "^1": the index file.
inline constexpr char kTabulonIndexFileWriteErrorKey[] = "0x13c700kTabulonIndexFileWriteErrorKey";
inline constexpr char kTabulonTaggedTextErrorKey[] = "0x13c700kTabulonIndexTaggedTextErrorKey";

// Refuses while a document is open; otherwise asks for the output type and
// layer scope and, unless cancelled, records the request for the idle task.
void RunTabulonBuild();
// One step of the build: starts a requested batch, runs one batch step, or
// finishes the batch and writes the index.
void RunIndexBuildIdleStep();

class TabulonProcessDocCallback : public IBNXBatchItemCallback {
public:
    int16_t ProcessDocument(const IDFile& file, const UIDRef& document, int16_t isLast, int16_t* stop) override;
};

// 1 when the user chose to stop the batch at a page that an earlier
// document of the batch used already, else 0. New pages are recorded.
int16_t CheckPageCollisions(const UIDRef& document);
bool IsPageInCollisionList(int32_t pageNumber, const PMString& pageLabel);

// The renumber dialog over the six renumber preferences; 1 when confirmed.
int16_t ShowRenumberDialog();
