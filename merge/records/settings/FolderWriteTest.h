// The folder write test: can a file be created, written and deleted in a
// folder? Run at start-up over the whole maker folder tree so that a user
// without write rights learns which folders will fail every later save.
//
// Nothing is repaired: failing folders are only reported, one warning each.
#pragma once

#include <cstdint>

#include "IDFile.h"

// Creates, writes and deletes "KVTTestFile.txt" in `folder` (an old file of
// that name is deleted first). 0 when the folder is writable, -1 when the
// path is not a folder, else the system's error number of the step that
// failed (ENAMETOOLONG when the test file's path would not fit in 1,024
// bytes; the file layer's status when a write came up short). With `report`
// set a failing step shows an error alert with its fixed text.
int16_t WriteFolderTestFile(const IDFile& folder, int16_t report);

// 0 when the path is not a folder or its test failed (then with one warning
// naming the folder and the error number), else 1. With `recurse` set a
// passing folder's sub-folders are tested the same way, depth first in
// listing order; symbolic links are not followed.
int16_t CheckFolderWritable(const IDFile& folder, int16_t recurse);

// CheckFolderWritable over the maker folder, recursively.
void TestMakerFolderWritable();
