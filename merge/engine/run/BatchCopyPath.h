// Where a batch saves the copy of a merged document: beside the source,
// with the suffix (the preferences' batch suffix, default ".P") before the
// file name's last full stop, or after the name when it has none or only a
// leading one. Folder names never change. Empty when the suffix is empty
// or no file-name fragment (IsFileNameFragment): no copy is saved then.
#pragma once

#include <string>

#include "strings/PStr255.h"

std::string BatchCopyPath(const std::string& sourcePath, const PStr255 suffix);
