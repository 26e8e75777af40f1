// BatchService: one plug-in's build of the batch processor: the IDs and
// message keys it is registered under, the hooks into the plug-in's own
// services, and the batch, progress-window and list-dialog state.
//
// Each plug-in that carries the processor defines one BatchService in its
// globals and registers the processor's classes bound to it (the `For`
// wrappers of BNXBatchProcessor.h, BNXBatProcDocWatch.h,
// BNXBatProcProgressDialog.h and BNXBatProcEditListDialog.h), so every
// service object of that plug-in sees the same state. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "IDFile.h"
#include "IDs.h"
#include "PMString.h"
#include "UIDRef.h"
#include "batch/BatchFileEntry.h"
#include "batch/IBNXBatchItemCallback.h"

class IDialog;

// The numbers a build of the processor is known by. Keys are message keys
// of the plug-in's string table.
struct BatchServiceIDs {
    uint32_t pluginID;
    RsrcID listDialogView;      // the batch list dialog
    RsrcID progressDialogView;  // the progress window
    // Progress window widgets.
    uint32_t progressText, progressBar, progressCancel;
    // Batch list dialog widgets.
    uint32_t listBox, listElement, listElementText;
    uint32_t addFiles, scanFolder, remove, clear, sortByName, exportList, importList, moveUp, moveDown;
    uint32_t skipListed, includeSubfolders, fileCount, clearedText;
    // The drag: private flavour of a row index, and the drop notification.
    uint32_t rowFlavor;
    uint32_t dropChange, dropProtocol;
    // Status texts of a run.
    const char* openingKey;
    const char* processingKey;
    const char* closingKey;
    const char* completedKey;
    const char* skippedKey;
    // Choosers and alerts of the list dialog.
    const char* chooseFileTitleKey;
    const char* chooseFileFamily1Key;
    const char* chooseFileFamily2Key;
    const char* chooseFileExtensionKey;
    const char* scanFolderTitleKey;
    const char* exportTitleKey;
    const char* exportDefaultNameKey;
    const char* importTitleKey;
    const char* exportFailedKey;   // "^1": the file
    const char* importRefusedKey;  // "^1": the number of lines left out
    const char* scanSkippedKey;    // "^1": the number of entries left out
};

// What the processor needs of its plug-in. Any hook may be null.
struct BatchServiceHooks {
    // The next open of a document takes this file (null: clear the override).
    void (*setDocumentFileOverride)(const IDFile* file);
    // 0 when a layout window was opened for the document, else 1.
    int16_t (*openLayoutWindow)(const UIDRef& document);
};

// `BatchRunState` values.
enum BatchRunState : int32_t {
    kBatchIdle = -1,
    kBatchBegun = 0,
    kBatchOpenNext = 1,
    kBatchAwaitOpen = 2,
    kBatchHandOver = 3,
    kBatchInCallback = 4,
    kBatchClose = 5,
    kBatchAwaitClose = 6,
    kBatchAdvance = 7,
    kBatchFinished = 8,
};

struct BatchState {
    int32_t clientID = 0;
    PMString clientName;
    BatchFileList fileList;
    int32_t runState = kBatchIdle;
    int32_t currentIndex = -1;
    IDFile currentFile;  // the file of the entry in hand, kept while its steps run
    UIDRef openedDocument;
    int16_t status = 0;
    int16_t openWindows = 0;
    int16_t showProgress = 0;
    int32_t percentDone = 0;
    std::unique_ptr<IBNXBatchItemCallback> callback;
    // When the run started waiting for the open or the close (host clock,
    // ms), and how long it waits before it goes on by itself.
    uint64_t waitStarted = 0;
    uint64_t waitLimit = 30000;
};

struct BatchProgressState {
    IDialog* progressDialog = nullptr;  // no reference: the dialog manager keeps an open dialog
    int16_t cancelRequested = 0;
};

struct BatchService {
    const BatchServiceIDs& ids;
    BatchServiceHooks hooks;
    BatchState state;
    BatchProgressState progress;
    // The list the batch list dialog edits, set before it opens.
    BatchFileList* listDialogSource = nullptr;
    // The last drop on the dialog's list box: the row dragged and where it
    // lands.
    int32_t dropSource = -1, dropDestination = -1;
};

// Declares Class::For<S>, the class bound to the service S, which the host
// can make from a boss alone: `template <BatchService& S> class For;` inside
// Class, then BATCH_SERVICE_FOR(Class) after it.
#define BATCH_SERVICE_FOR(Class)                          \
    template <BatchService& S>                             \
    class Class::For : public Class {                      \
    public:                                                \
        explicit For(IPMUnknown* boss) : Class(boss, S) {} \
    }
