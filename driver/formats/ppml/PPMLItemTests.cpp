#include "PPMLItemTests.h"

#include <cstdlib>
#include <filesystem>
#include <strings.h>

#include "DriverBuild.h"
#include "DriverState.h"
#include "IHierarchy.h"
#include "ILinkManager.h"
#include "ILinkResource.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"

namespace {

int32_t SendItemQuery(ModuleCode code, int32_t selector, const UIDRef& item, char** path) {
    ModuleArgsRecord args{};
    UIDRef ref = item;
    args.param[0] = &ref;
    args.param[1] = path;
    ModuleReplyRecord reply{};
    reply.senderCode = kDriverBuild.moduleCode;
    ModuleCallBlock block{kModulePresetNotHandled, selector, &reply, &args};
    const int32_t sent = GetDriverSender()(code, &block);
    return sent != 0 ? sent : reply.status;
}

// Status 0 from the receiver; the path it may hand back is freed.
bool Answers(ModuleCode code, int32_t selector, const UIDRef& item) {
    char* path = nullptr;
    const int32_t status = SendItemQuery(code, selector, item, &path);
    std::free(path);
    return status == 0;
}

}  // namespace

bool GetPlacedFileName(const UIDRef& item, std::string* name) {
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    if (!hierarchy || hierarchy->GetChildCount() == 0) return false;
    InterfacePtr<ILinkManager> links(InstantiateAs<ILinkManager>(UIDRef(item.GetDataBase(), hierarchy->GetChildUID(0))));
    if (!links || links->GetLinkCount() == 0) return false;
    InterfacePtr<ILinkResource> link(links->QueryNthLink(0));
    if (!link) return false;
    const std::string path = link->GetLongName().GetUTF8String();
    if (path.empty()) return false;
    if (name) *name = std::filesystem::path(path).filename().string();
    return true;
}

bool IsVariableItem(const UIDRef& item) {
    if (Answers(kCodePruvo, 574, item)) return true;
    if (Answers(kCodeCorvane, 575, item)) return true;
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (!types || !types->IsGraphicItem(item)) return false;
    std::string name;
    if (!GetPlacedFileName(item, &name)) return false;
    return !(name.size() >= 8 && ::strncasecmp(name.c_str(), "plotwisp", 8) == 0);
}
