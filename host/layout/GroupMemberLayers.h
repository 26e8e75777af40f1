// What a group item remembers of its members' layers, and the application
// preference that ungrouping follows (UngroupPrefs.h).
#pragma once

#include <utility>
#include <vector>

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IPMStream.h"
#include "UngroupPrefs.h"

namespace host::layout {

class HOST_API GroupMemberLayersImpl : public CPMUnknown<IGroupMemberLayers> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetMemberLayer(UID member) const override;

    // Remembers `layer` for `member` (the group's model only).
    void SetMemberLayer(UID member, UID layer);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    std::vector<std::pair<UID, UID>> layers_;  // member, spread layer
};

// The session's preference: ungrouping puts members back on their layers.
HOST_API bool UngroupKeepsLayers();

}  // namespace host::layout
