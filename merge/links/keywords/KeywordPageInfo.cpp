#include "links/keywords/KeywordPageInfo.h"

namespace {

bool NoPage(const UIDRef&, int16_t, int16_t, int16_t, LinkPageInfo*) { return false; }

constexpr KeywordPageHooks kDefaults{NoPage, NoPage};
KeywordPageHooks installed = kDefaults;

}  // namespace

const KeywordPageHooks& GetKeywordPageHooks() { return installed; }

void SetKeywordPageHooks(const KeywordPageHooks* hooks) {
    installed = hooks && hooks->getTextLinkInfo && hooks->getItemLinkInfo ? *hooks : kDefaults;
}

bool LookUpLinkPage(const UIDRef& item, const UIDRef& page, bool pageName, LinkPageInfo* info) {
    if (!info) return false;
    *info = LinkPageInfo{};
    const int16_t middle = pageName ? 0 : 1;
    bool found = false;
    if (page.GetUID().IsValid()) found = installed.getTextLinkInfo(page, 1, middle, 1, info);
    else if (item.GetUID().IsValid()) found = installed.getItemLinkInfo(item, 1, middle, 1, info);
    if (!found) info->pageIndex = -1;
    return found;
}
