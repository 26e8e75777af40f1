/*
 * Reads and changes the clip settings held by a frame's first child, not by the frame itself. Both
 * entry points find that child through the same helper, and a null UIDRef from it ends them early.
 */
#include "docops/place/FrameClipSettings.h"

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IClipSettingsCmdData.h"
#include "IHierarchy.h"
#include "InterfacePtr.h"

namespace {

UIDRef FirstChild(const UIDRef& frame) {
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(frame));
    if (!hierarchy || hierarchy->GetChildCount() < 1) return UIDRef::gNull;
    return UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0));
}

}  // namespace

int32_t GetFrameClipSettings(const UIDRef& frame, ClipValues* values) {
    const UIDRef child = FirstChild(frame);
    if (!child.GetDataBase()) return 0;
    InterfacePtr<IClipSettings> settings(InstantiateAs<IClipSettings>(child));
    if (!settings) return 0;
    // A caller that wants just the type may pass null here.
    if (values) *values = settings->GetValues();
    return settings->GetType();
}

int32_t SetFrameClipSettings(const UIDRef& frame, int32_t type, const ClipValues& values) {
    const UIDRef child = FirstChild(frame);
    if (!child.GetDataBase()) return 1;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kClipSettingsCmdBoss));
    InterfacePtr<IClipSettingsCmdData> data(cmd, IID_ICLIPSETTINGSCMDDATA);
    if (!cmd || !data) return 1;
    ClipValues v = values;
    v.type = type;
    // An index means something for types 2 and 3 alone: type 3 with index 4 keeps 4, while type 1
    // with index 4 is sent with -1.
    if (type != 2 && type != 3) v.index = -1;
    data->Set(v);
    cmd->SetItemList(UIDList(child));
    return CmdUtils::ProcessCommand(cmd);
}
