// The batch list dialog's operations that ask the user for files or a
// folder: add files, scan a folder, export and import a list file. Each
// works on the dialog's working list; cancelling a chooser, or choosing
// nothing, changes nothing.
// - A failed export shows an error alert naming the file and leaves no
//   partial file; lines of an imported file that cannot be paths, entries
//   a folder scan could not take, are counted and reported once.
#pragma once

#include "batch/BatchFileEntry.h"
#include "batch/BatchService.h"

void AddBatchFilesFromChooser(const BatchService& service, BatchFileList& list, bool skipListed);
void ScanBatchFolderFromChooser(const BatchService& service, BatchFileList& list, bool recursive, bool skipListed);
void ExportBatchListFromChooser(const BatchService& service, const BatchFileList& list);
void ImportBatchListFromChooser(const BatchService& service, BatchFileList& list);
