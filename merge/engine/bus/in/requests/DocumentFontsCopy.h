// Copies the "Document fonts" folder that lies beside a document's file
// into "Document fonts" inside "TempFiles", so that the working copy finds
// its fonts there.
//
// Only that one folder is read: a "Document fonts" that is itself a link is
// not taken, links inside it are skipped (never followed), and nothing is
// written outside the canonical "TempFiles" folder. A copy error shows
// "0x1B9E00kVNCVErrorCopyingDocumentFontsFolderKey" with the file and the
// reason. Main thread only.
#pragma once

#include "IDFile.h"

// true when there was nothing to copy or everything was copied.
bool CopyDocumentFontsFolder(const IDFile& documentFile);
