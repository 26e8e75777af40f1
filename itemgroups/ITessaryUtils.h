// ITessaryUtils: placing item groups and the tags that tie a placed group
// to its frame (interface 0x129A04, on the session).
//
// Live group: a frame holds one when its 'ZVQf' tag names a UID other than
// 0 that is valid in the frame's document, the item there carries
// item-group data (IsItemGroup), and that item's 'ZVQh' tag names the item
// itself and the frame (CheckGroupBackLink).
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "TessaryIDs.h"
#include "UIDList.h"
#include "UIDRef.h"

class ISpreadLayer;

class ITessaryUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESSARYUTILS;

    // Place page `pageNumber` (from 0) of `file`, or the master spread
    // `name` of the document, into the document `docRoot` as one undoable
    // command. `target` (may be null) names the frame it stands for and
    // receives the placed group; `left` and `top` (both or neither) the
    // wanted top-left in pasteboard space. `textIndex` -2 none, -1 the end
    // of the target's story. Answers the command's error code; the global
    // error code is reset afterwards.
    virtual int32_t PlaceFile(const UIDRef& docRoot, UIDRef* target, const PMReal* left, const PMReal* top,
                              const IDFile& file, int16_t boxAction, uint8_t addFrameToGroup, int16_t arrangement,
                              int32_t textIndex, int32_t replaceCount, int32_t pageNumber) = 0;
    virtual int32_t PlaceMaster(const UIDRef& docRoot, UIDRef* target, const PMReal* left, const PMReal* top,
                                const PMString& masterName, int16_t boxAction, uint8_t addFrameToGroup,
                                int16_t arrangement, int32_t textIndex, int32_t replaceCount) = 0;
    // isLive: the live-group test; replace: the preference. Answers 0.
    virtual int32_t QueryPlacedGroup(const UIDRef& frame, uint8_t* isLive, uint8_t* replace) = 0;
    // Deletes the frame's live group; 0 when it has none.
    virtual int32_t RemovePlacedGroup(const UIDRef& frame) = 0;
    // The UID a 12-byte 'ZVQf' tag names, else 0.
    virtual UID GetPlacedGroupUID(const UIDRef& item) = 0;
    virtual int32_t SetPlacedGroupTag(const UIDRef& frame, UID group) = 0;
    // The spread layer of `spread` (0: the first) for the document's active
    // layer (one reference), or null.
    virtual ISpreadLayer* GetSpreadLayer(const UIDRef& document, UID spread) = 0;
    virtual bool HasMasterSpread(const UIDRef& document, const PMString& name) = 0;
    virtual int32_t SetGroupBackLink(const UIDRef& group, const UIDRef& frame) = 0;
    virtual bool IsItemGroup(const UIDRef& item) = 0;
    virtual bool CheckGroupBackLink(const UIDRef& group, const UIDRef& frame) = 0;

    // Saves the items (one document) as a one-page item-group file: 0, or
    // 1 with nothing written over `file` and no item data changed. On
    // success the items carry the file, in one undo step.
    virtual int32_t SaveFile(const UIDList& items, const IDFile& file) = 0;
    // Saves the items into the master spread `name` of their document (made,
    // or emptied and reused) as one undoable command; its error code.
    virtual int32_t SaveMaster(const UIDList& items, const PMString& name) = 0;
    // The file last placed into `document` through the host's place
    // command, kept on its workspace.
    virtual void SetLastPlacedFile(const UIDRef& document, const IDFile& file) = 0;
    virtual IDFile GetLastPlacedFile(const UIDRef& document) = 0;
};
