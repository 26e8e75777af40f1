// The build's numbers for its frame tag data and document preferences:
// the page-item interface prefix + 5 (ICVPDFrameTagData), the change
// prefix + 6, the set-data command's class prefix + 0x0A and its name key,
// and the document preferences' interface prefix + 7 on the document's
// workspace.
#pragma once

#include "DriverBuild.h"
#include "frametag/FrameTagData.h"

const FrameTagIDs& DriverFrameTagIDs();
inline ClassID DriverFrameTagSetDataCmdClass() { return ClassID{kDriverBuild.prefix + 0x0A}; }
inline PMIID DriverDocPrefsInterface() { return PMIID{kDriverBuild.prefix + 0x07}; }
