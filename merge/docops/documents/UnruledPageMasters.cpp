#include "docops/documents/UnruledPageMasters.h"

#include "CmdUtils.h"
#include "IApplyMasterCmdData.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IMasterItemSetting.h"
#include "IMasterSpreadList.h"
#include "IMasterSpreadUtils.h"
#include "IPageList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "UIDList.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/items/ItemRules.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/text/TextRanges.h"
#include "docops/walk/LayerLocks.h"
#include "engine/run/OutputTypes.h"

namespace {

// The master items of the pages' own masters and of those they are based
// on, leaving out hidden items and items on hidden or locked layers.
constexpr int32_t kUnruledOverrideOptions =
    IMasterSpreadUtils::kHonourAllowOverride | IMasterSpreadUtils::kSkipHidden | IMasterSpreadUtils::kSkipLocked;

bool OutputKeepsMasters(int32_t outputType) {
    return outputType == kOutputPreview || (outputType >= kOutputShortestLine && outputType <= kOutputTest);
}

// The document pages whose page-rule answer (kinds 23, 24) is `ruled`.
UIDList CollectPagesByRules(IDocument* document, int16_t ruled) {
    IDataBase* db = ::GetDataBase(document);
    UIDList pages(db);
    InterfacePtr<IPageList> list(document, IID_IPAGELIST);
    if (!list) return pages;
    for (int32_t i = 0; i < list->GetPageCount(); ++i)
        if (PageHasRules(document, i) == ruled) pages.Append(list->GetNthPageUID(i));
    return pages;
}

// `master` (a master spread, or the invalid reference for none) applied to
// the pages, their overrides kept: the command's result.
int32_t ApplyMasterToPages(const UIDList& pages, const UIDRef& master) {
    InterfacePtr<ICommand> apply(CmdUtils::CreateCommand(kApplyMasterCmdBoss));
    InterfacePtr<IApplyMasterCmdData> data(apply, IID_IAPPLYMASTERCMDDATA);
    if (!apply || !data) return 1;
    data->Set(master, IApplyMasterCmdData::kKeepOverrides);
    apply->SetItemList(pages);
    return CmdUtils::ProcessCommand(apply);
}

void ProcessMasterCommand(ICommand* adopted) {
    InterfacePtr<ICommand> cmd(adopted);
    if (cmd) CmdUtils::ProcessCommand(cmd);
}

}  // namespace

void ClearMasterItemFlags(IDocument* document) {
    InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
    if (!masters) return;
    IDataBase* db = ::GetDataBase(document);
    for (int32_t m = 0; m < masters->GetMasterSpreadCount(); ++m)
        VisitItemsOnSpreadPages(UIDRef(db, masters->GetNthMasterSpreadUID(m)), [](const UIDRef& item) {
            InterfacePtr<IMasterItemSetting> setting(InstantiateAs<IMasterItemSetting>(item));
            if (setting && setting->GetAllowOverride()) setting->SetAllowOverride(false);
            return true;
        });
}

void DetachMastersFromUnruledPages(IDocument* document) {
    if (!document || OutputKeepsMasters(AppPrefs().outputTypeCode)) return;
    const UIDList pages = CollectPagesByRules(document, 0);
    if (pages.Length() == 0) return;
    InterfacePtr<IMasterSpreadUtils> utils(GetExecutionContextSession(), IID_IMASTERSPREADUTILS);
    {
        UnlockedDocumentLayers unlocked(document);
        if (utils) ProcessMasterCommand(utils->CreateOverrideCommand(pages, false, kUnruledOverrideOptions));
    }
    // Only once the pages hold their copies: cleared before, the settings
    // would keep every master item from being overridden, and the pages
    // would lose what their masters showed.
    ClearMasterItemFlags(document);
    ApplyMasterToPages(pages, UIDRef::gNull);
    RecomposeDocument(UIDRef(::GetDataBase(document), ::GetUID(document)), 1);
}

int32_t ApplyMasterToRulePages(const UIDRef& document, int32_t masterIndex) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    InterfacePtr<IMasterSpreadList> masters(doc, IID_IMASTERSPREADLIST);
    if (!masters || masterIndex < 0 || masterIndex >= masters->GetMasterSpreadCount()) return 1;
    const UIDList pages = CollectPagesByRules(doc.get(), 1);
    if (pages.Length() == 0) return 1;
    ApplyMasterToPages(pages, UIDRef::gNull);
    const int32_t result =
        ApplyMasterToPages(pages, UIDRef(document.GetDataBase(), masters->GetNthMasterSpreadUID(masterIndex)));
    RecomposeDocument(document, 1);
    return result;
}
