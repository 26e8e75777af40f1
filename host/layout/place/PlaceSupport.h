// What the place commands and utilities share: making a resource from a
// file, putting it into a frame, finding a frame's placed item, and the
// reason of the last failure.
#pragma once

#include <string>

#include "HostExport.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "PlaceImport.h"

namespace host::place {

// Whether `uid` is a placed item (picture, PDF or document page, EPS).
HOST_API bool IsPlacedItem(const IDataBase* db, UID uid);
// `uid` when it is a placed item, else the first placed item in the frame
// `uid`; kInvalidUID when there is none.
HOST_API UID PlacedItemOf(const IDataBase* db, UID uid);

// Reads `file` and makes the resource for it: a placed item outside any
// frame, or for a text file a story. kInvalidUID when it cannot (the
// reason in LastPlaceError, and in an error alert when `alerts`).
UID MakeResource(IDataBase* db, const IDFile& file, const PageRequest& request, bool alerts,
                 int32_t importA = 0, int32_t importB = 0);
// What MakeResource reads of the file, and whether it can be placed: false
// with the file and the reason in `why` when it cannot.
bool ReadPlaceableFile(const IDFile& file, const PageRequest& request, PlacedFileInfo* info, std::string* why);
// Puts the resource into `frame`, which then shows only it (a story: the
// frame becomes a text frame with its text); the old placed item's clip
// settings carry over. Answers the placed item (the frame for text), or
// kInvalidUID.
UID PlaceResource(IDataBase* db, UID frame, UID resource);

// The reason the last import, place or link operation failed.
HOST_API const std::string& LastPlaceError();
void SetPlaceError(const std::string& why, bool alerts = false);

}  // namespace host::place
