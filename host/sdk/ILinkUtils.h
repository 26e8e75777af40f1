// ILinkUtils: the link utility on the session (35927).
//
// Contract (`item` a placed item, or a frame: then its placed item):
// - NeedsUpdate: the link is modified (not missing, not embedded).
// - Update: imports the file again (kUpdateLinkCmdBoss), one undo step; the
//   placed item keeps its place and size in the frame.
// - CanRelink: `file` is a regular file of a kind the item can show; a
//   folder stands for the file of the link's name inside it.
// - Relink: the item shows `file` (kRelinkCmdBoss), one undo step.
// - Embed: the document keeps the file's bytes (kEmbedLinkCmdBoss).
// Each answers kFailure and changes nothing when it cannot.
#pragma once

#include "GlobalErrorCode.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "PlaceIDs.h"
#include "UIDRef.h"

class ILinkUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILINKUTILS;

    virtual bool NeedsUpdate(const UIDRef& item) const = 0;
    virtual ErrorCode Update(const UIDRef& item) = 0;
    virtual bool CanRelink(const UIDRef& item, const IDFile& file) const = 0;
    virtual ErrorCode Relink(const UIDRef& item, const IDFile& file) = 0;
    virtual ErrorCode Embed(const UIDRef& item) = 0;
};
