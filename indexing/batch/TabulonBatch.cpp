// Tabulon's batch processor, its document responder, progress window and
// batch list dialog: the shared classes registered under Tabulon's IDs.
#include "batch/TabulonBatch.h"

#include "ISession.h"
#include "PlugInRegistration.h"
#include "batch/BNXBatProcDocWatch.h"
#include "batch/BNXBatProcEditListDialog.h"
#include "batch/BNXBatProcProgressDialog.h"
#include "batch/BNXBatchProcessor.h"
#include "batch/TabulonLayoutWindow.h"

// The values by which the shared batch classes become Tabulon's own. Designated initialisers must
// keep the order in which BatchServiceIDs declares its fields, so a new entry goes where its field
// stands. The table is defined ahead of TabulonBatch, which is built from it, since objects in one
// source file are initialised in order of definition. Two numbers occur twice: dropChange equals
// pluginID, and dropProtocol equals listBox. They are separate fields, so changing one does not
// change the other.
const BatchServiceIDs kTabulonBatchIDs{
    .pluginID = 0x13C700,
    .listDialogView = RsrcID{272},
    .progressDialogView = RsrcID{274},
    .progressText = 0x13C7E2,
    .progressBar = 0x13C7E4,
    .progressCancel = 0x13C7E7,
    .listBox = 0x13C7D7,
    .listElement = 0x13C7CD,
    .listElementText = 0x13C7DF,
    .addFiles = 0x13C7CE,
    .scanFolder = 0x13C7CF,
    .remove = 0x13C7D0,
    .clear = 0x13C7D1,
    .sortByName = 0x13C7D2,
    .exportList = 0x13C7D3,
    .importList = 0x13C7D4,
    .moveUp = 0x13C7D5,
    .moveDown = 0x13C7D6,
    .skipListed = 0x13C7DC,
    .includeSubfolders = 0x13C7DD,
    .fileCount = 0x13C7D9,
    .clearedText = 0x13C7DB,
    .rowFlavor = 0x5354,
    .dropChange = 0x13C700,
    .dropProtocol = 0x13C7D7,
    .openingKey = "0x13c700kBNXBatProcProgressDialogOpeningItemKey",
    .processingKey = "0x13c700kBNXBatProcProgressDialogProcessingItemKey",
    .closingKey = "0x13c700kBNXBatProcProgressDialogClosingItemKey",
    .completedKey = "0x13c700kBNXBatProcProgressDialogCompletedItemKey",
    .skippedKey = "0x13c700kBNXBatProcProgressDialogSkippedItemKey",
    .chooseFileTitleKey = "0x13c700kBNXBatProcEditListChooseFileDialogTitleKey1",
    .chooseFileFamily1Key = "0x13c700kBNXBatProcEditListChooseFileDialogFamily1Key",
    .chooseFileFamily2Key = "0x13c700kBNXBatProcEditListChooseFileDialogFamily2Key",
    .chooseFileExtensionKey = "0x13c700kBNXBatProcEditListChooseFileDialogExtensionKey",
    .scanFolderTitleKey = "0x13c700kBNXBatProcEditListScanFolderDialogTitleKey",
    .exportTitleKey = "0x13c700kBNXBatProcEditListExportListDialogTitleKey",
    .exportDefaultNameKey = "0x13c700kBNXBatProcEditListExportListDialogDefaultFilenameKey",
    .importTitleKey = "0x13c700kBNXBatProcEditListImportListDialogTitleKey",
    .exportFailedKey = "0x13c700kBNXBatProcEditListExportFailedKey",
    .importRefusedKey = "0x13c700kBNXBatProcEditListImportLinesLeftOutKey",
    .scanSkippedKey = "0x13c700kBNXBatProcEditListScanEntriesLeftOutKey",
};

// Tabulon opens documents by their own files: no file override.
BatchService TabulonBatch{kTabulonBatchIDs, {nullptr, &OpenTabulonLayoutWindow}, {}, {}};

// The processor is looked up on the session at each call and not cached. The result may be null,
// and callers test it before use: start-up then skips the client registration, and StartBatch
// starts nothing.
InterfacePtr<IBNXBatchProcessor> QueryTabulonBatchProcessor() {
    ISession* session = GetExecutionContextSession();
    return InterfacePtr<IBNXBatchProcessor>(session, IID_ITABULONBATCHPROCESSOR);
}

using TabulonBatchProcessor = BNXBatchProcessor::For<TabulonBatch>;
using TabulonBatProcDocWatchResponder = BNXBatProcDocWatchResponder::For<TabulonBatch>;
using TabulonBatProcProgressDialogObserver = BNXBatProcProgressDialogObserver::For<TabulonBatch>;
using TabulonBatProcEditListDialogController = BNXBatProcEditListDialogController::For<TabulonBatch>;
using TabulonBatProcEditListDialogObserver = BNXBatProcEditListDialogObserver::For<TabulonBatch>;
using TabulonBatProcEditListBoxDDSource = BNXBatProcEditListBoxDDSource::For<TabulonBatch>;
using TabulonBatProcEditListBoxDDTarget = BNXBatProcEditListBoxDDTarget::For<TabulonBatch>;
using TabulonBatProcEditListDEHandler = BNXBatProcEditListDEHandler::For<TabulonBatch>;

// The aliases above bind each shared class template to the one TabulonBatch object, which is how
// the processor, dialogs and responder come to work on the same service. They also give the macro
// a plain name to register. Each implementation needs a number of its own; these run from 0x13C740
// to 0x13C749 without a gap.
REGISTER_IMPLEMENTATION(TabulonBatchProcessor, 0x13C740);
REGISTER_IMPLEMENTATION(TabulonBatProcEditListDialogController, 0x13C741);
REGISTER_IMPLEMENTATION(TabulonBatProcEditListDialogObserver, 0x13C742);
REGISTER_IMPLEMENTATION(TabulonBatProcEditListBoxDDSource, 0x13C743);
REGISTER_IMPLEMENTATION(TabulonBatProcEditListBoxDDTarget, 0x13C744);
REGISTER_IMPLEMENTATION(TabulonBatProcEditListDEHandler, 0x13C745);
// Registered as the shared class itself, with no For<TabulonBatch>: this provider is not tied to
// Tabulon's service by its type, while the responder registered next is.
REGISTER_IMPLEMENTATION(BNXBatProcDocWatchServiceProvider, 0x13C746);
REGISTER_IMPLEMENTATION(TabulonBatProcDocWatchResponder, 0x13C747);
// Likewise used unbound; the observer of the same dialog is the one bound to TabulonBatch.
REGISTER_IMPLEMENTATION(BNXBatProcProgressDialogController, 0x13C748);
REGISTER_IMPLEMENTATION(TabulonBatProcProgressDialogObserver, 0x13C749);
