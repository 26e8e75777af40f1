// Placing an item-group file into a frame through the item-group plug-in
// ('ZVQE'), then the link keys inside the placed group and the merge's
// clone item list. Runs inside the caller's sequence; main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"

// Mode 2: the item group is named by `path` (sent as a length-prefixed
// string, cut at 255 bytes); any other mode: by `file`. `left` and `top`
// go to the plug-in as the wanted position, the three options as its
// picture-box action, add-frame-to-group flag and arrangement. `key`
// (length-prefixed) is what the links inside the placed group change to.
// `addedCount` (may be null) gets how many items went onto the clone list;
// `placedGroup` (may be null) the placed group.
//
// 0 placed (also with no frame database or no document); otherwise the
// plug-in's result (-1018 when it is absent).
int32_t PlaceFileInFrame(const UIDRef& frame, int32_t mode, IDFile file, PMString path, int32_t left, int32_t top,
                         const uint8_t* key, int32_t* addedCount, int16_t pictureBoxAction, uint8_t addFrameToGroup,
                         int16_t arrangement, UID* placedGroup);

