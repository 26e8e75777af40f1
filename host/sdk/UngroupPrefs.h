// Whether ungrouping puts the members back on their own layers.
//
// A group lies on one layer; its members may have come from several. The
// group item remembers each member's spread layer as it was when the group
// was made (IGroupMemberLayers). With the application preference on,
// kUngroupCmdBoss puts every member back in front of the items of the layer
// it came from, when that layer is still on the group's spread; with it off
// (the default), and for members without a remembered layer, the members
// take the group's place on the group's layer.
//
// The preference is an IBoolData at IID_IUNGROUPPREFS on the session
// workspace; kSetUngroupPrefsCmdBoss sets it from the command's IBoolData at
// IID_IUNGROUPPREFSCMDDATA. It is the application's, so the command is no
// undo step of its own.
#pragma once

#include "IPMUnknown.h"
#include "UIDRef.h"

inline constexpr PMIID IID_IUNGROUPPREFS{787};
inline constexpr ClassID kSetUngroupPrefsCmdBoss{784};
inline constexpr PMIID IID_IUNGROUPPREFSCMDDATA{788};
inline constexpr PMIID IID_IGROUPMEMBERLAYERS{0x7F0B23};
inline constexpr ImplementationID kGroupMemberLayersImpl{0x7F0B9F};
inline constexpr ImplementationID kSetUngroupPrefsCmdImpl{0x7F0BA0};

// On kGroupItemBoss.
class IGroupMemberLayers : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGROUPMEMBERLAYERS;

    // The spread layer `member` lay on when the group was made;
    // kInvalidUID when the group holds none for it.
    virtual UID GetMemberLayer(UID member) const = 0;
};
