// Corvane's batch processor, its document responder, progress window and
// batch list dialog, registered under Corvane's IDs.
#include "reports/batch/CorvaneBatch.h"

#include "PlugInRegistration.h"
#include "batch/BNXBatProcDocWatch.h"
#include "batch/BNXBatProcEditListDialog.h"
#include "batch/BNXBatProcProgressDialog.h"
#include "batch/BNXBatchProcessor.h"
#include "docops/documents/BNXLayoutHelper.h"
#include "records/utilities/DocumentFileOverride.h"

// Designated initializers must follow the order in which BatchServiceIDs declares its members, and
// a member left out here would silently take its default value. The extern declaration in the
// header gives this const object external linkage; without it the name would be private to this
// source. It stands above CorvaneBatch because objects in one source are initialized in the order
// of their definitions, and CorvaneBatch is built from it.
const BatchServiceIDs kCorvaneBatchIDs{
    .pluginID = 0x1B9B00,
    .listDialogView = RsrcID{271},
    .progressDialogView = RsrcID{273},
    .progressText = 0x1B9D83,
    .progressBar = 0x1B9D85,
    .progressCancel = 0x1B9D88,
    .listBox = 0x1B9D77,
    .listElement = 0x1B9D6E,
    .listElementText = 0x1B9D7F,
    .addFiles = 0x1B9D6F,
    .scanFolder = 0x1B9D70,
    .remove = 0x1B9D71,
    .clear = 0x1B9D72,
    .sortByName = 0x1B9D80,
    .exportList = 0x1B9D73,
    .importList = 0x1B9D74,
    .moveUp = 0x1B9D75,
    .moveDown = 0x1B9D76,
    .skipListed = 0x1B9D7C,
    .includeSubfolders = 0x1B9D7D,
    .fileCount = 0x1B9D79,
    .clearedText = 0x1B9D7B,
    .rowFlavor = 0x5354,
    .dropChange = 0x1B9B00,
    .dropProtocol = 0x1B9D05,
    .openingKey = "0x1B9D00kBNXBatProcProgressDialogOpeningItemKey",
    .processingKey = "0x1B9D00kBNXBatProcProgressDialogProcessingItemKey",
    .closingKey = "0x1B9D00kBNXBatProcProgressDialogClosingItemKey",
    .completedKey = "0x1B9D00kBNXBatProcProgressDialogCompletedItemKey",
    .skippedKey = "0x1B9D00kBNXBatProcProgressDialogSkippedItemKey",
    .chooseFileTitleKey = "0x1B9D00kBNXBatProcEditListChooseFileDialogTitleKey1",
    .chooseFileFamily1Key = "0x1B9D00kBNXBatProcEditListChooseFileDialogFamily1Key",
    .chooseFileFamily2Key = "0x1B9D00kBNXBatProcEditListChooseFileDialogFamily2Key",
    .chooseFileExtensionKey = "0x1B9D00kBNXBatProcEditListChooseFileDialogExtensionKey",
    .scanFolderTitleKey = "0x1B9D00kBNXBatProcEditListScanFolderDialogTitleKey",
    .exportTitleKey = "0x1B9D00kBNXBatProcEditListExportListDialogTitleKey",
    .exportDefaultNameKey = "0x1B9D00kBNXBatProcEditListExportListDialogDefaultFilenameKey",
    .importTitleKey = "0x1B9D00kBNXBatProcEditListImportListDialogTitleKey",
    .exportFailedKey = "0x1B9D00kBNXBatProcEditListExportFailedKey",
    .importRefusedKey = "0x1B9D00kBNXBatProcEditListImportLinesLeftOutKey",
    .scanSkippedKey = "0x1B9D00kBNXBatProcEditListScanEntriesLeftOutKey",
};

namespace {

// One hook serves for setting and clearing: a file pointer sets the override, null clears it. The
// override is global state, so a set has to be paired with a later call with null.
void SetCorvaneDocumentFileOverride(const IDFile* file) {
    if (file) SetDocumentFileOverride(*file);
    else ClearDocumentFileOverride();
}

}  // namespace

// The two hooks are handed over as plain function pointers. For<CorvaneBatch> below takes this
// object itself as its template argument, so it has to be a namespace-scope object, and the bound
// classes reach it without a lookup or a constructor argument.
BatchService CorvaneBatch{kCorvaneBatchIDs, {&SetCorvaneDocumentFileOverride, &OpenLayoutWindowCommand}, {}, {}};

using CorvaneBatchProcessor = BNXBatchProcessor::For<CorvaneBatch>;
using CorvaneBatProcDocWatchResponder = BNXBatProcDocWatchResponder::For<CorvaneBatch>;
using CorvaneBatProcProgressDialogObserver = BNXBatProcProgressDialogObserver::For<CorvaneBatch>;
using CorvaneBatProcEditListDialogController = BNXBatProcEditListDialogController::For<CorvaneBatch>;
using CorvaneBatProcEditListDialogObserver = BNXBatProcEditListDialogObserver::For<CorvaneBatch>;
using CorvaneBatProcEditListBoxDDSource = BNXBatProcEditListBoxDDSource::For<CorvaneBatch>;
using CorvaneBatProcEditListBoxDDTarget = BNXBatProcEditListBoxDDTarget::For<CorvaneBatch>;
using CorvaneBatProcEditListDEHandler = BNXBatProcEditListDEHandler::For<CorvaneBatch>;

// The aliases give the bound templates plain names to register. An ID here must go with one class;
// those from 0x1B9D0F to 0x1B9D17 run without a gap.
REGISTER_IMPLEMENTATION(CorvaneBatchProcessor, 0x1B9D0C);
REGISTER_IMPLEMENTATION(CorvaneBatProcEditListDialogController, 0x1B9D0F);
REGISTER_IMPLEMENTATION(CorvaneBatProcEditListDialogObserver, 0x1B9D10);
// Registered as it is, like BNXBatProcProgressDialogController below: these two classes are not
// bound to CorvaneBatch.
REGISTER_IMPLEMENTATION(BNXBatProcDocWatchServiceProvider, 0x1B9D11);
REGISTER_IMPLEMENTATION(CorvaneBatProcDocWatchResponder, 0x1B9D12);
REGISTER_IMPLEMENTATION(BNXBatProcProgressDialogController, 0x1B9D13);
REGISTER_IMPLEMENTATION(CorvaneBatProcProgressDialogObserver, 0x1B9D14);
REGISTER_IMPLEMENTATION(CorvaneBatProcEditListBoxDDSource, 0x1B9D15);
REGISTER_IMPLEMENTATION(CorvaneBatProcEditListBoxDDTarget, 0x1B9D16);
REGISTER_IMPLEMENTATION(CorvaneBatProcEditListDEHandler, 0x1B9D17);
