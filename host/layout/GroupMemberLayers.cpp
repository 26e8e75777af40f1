/*
 * Remembers which layer each member of a group belongs to, and reads and sets the session
 * preference that ungrouping follows. The two meet only in the caller: the map is stored with the
 * group, the preference in the session workspace.
 */
#include "GroupMemberLayers.h"

#include <algorithm>

#include "Command.h"
#include "GlobalErrorCode.h"
#include "IBoolData.h"
#include "InterfacePtr.h"
#include "LayoutImplSupport.h"
#include "PlugInRegistration.h"
#include "SessionWorkspace.h"

namespace host::layout {

using namespace stored;

UID GroupMemberLayersImpl::GetMemberLayer(UID member) const {
    const auto at = std::find_if(layers_.begin(), layers_.end(), [&](const auto& e) { return e.first == member; });
    return at == layers_.end() ? kInvalidUID : at->second;
}

// Replaces the layer of a known member in place, so a member has one entry at most; repeating the
// same layer does not mark the group changed.
void GroupMemberLayersImpl::SetMemberLayer(UID member, UID layer) {
    auto at = std::find_if(layers_.begin(), layers_.end(), [&](const auto& e) { return e.first == member; });
    if (at != layers_.end() && at->second == layer) return;
    PreDirty(this);
    if (at != layers_.end()) at->second = layer;
    else layers_.emplace_back(member, layer);
}

void GroupMemberLayersImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    uint32_t count = static_cast<uint32_t>(layers_.size());
    // The last argument follows the entry size: 8 for two UIDs, where a list of single UIDs passes
    // 4.
    if (!XferCount(s, count, 8)) return;
    if (s->IsReading()) layers_.assign(count, {kInvalidUID, kInvalidUID});
    for (auto& [member, layer] : layers_) {
        s->XferUID(member);
        s->XferUID(layer);
    }
}

bool UngroupKeepsLayers() {
    InterfacePtr<IBoolData> pref(InstantiateAs<IBoolData>(GetSessionWorkspace(), IID_IUNGROUPPREFS));
    return pref && pref->Get();
}

namespace {

class SetUngroupPrefsCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Set Ungroup Preferences"); }
    Undoability GetUndoability() const override { return kAutoUndo; }
    void SetUpTarget() override { SetTarget(nullptr); }
    // Both interfaces are fetched before anything is set: if either is missing, the command
    // reports kFailure and the preference keeps its value.
    void Do() override {
        InterfacePtr<IBoolData> data(this, IID_IUNGROUPPREFSCMDDATA);
        InterfacePtr<IBoolData> pref(InstantiateAs<IBoolData>(GetSessionWorkspace(), IID_IUNGROUPPREFS));
        if (!data || !pref) {
            SetGlobalErrorCode(kFailure);
            return;
        }
        pref->Set(data->Get());
    }
};

}  // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(GroupMemberLayersImpl, kGroupMemberLayersImpl.Get());
REGISTER_IMPLEMENTATION(SetUngroupPrefsCmd, kSetUngroupPrefsCmdImpl.Get());

}  // namespace host::layout
