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

UIDList CollectUnruledPages(IDocument* document) {
    IDataBase* db = ::GetDataBase(document);
    UIDList pages(db);
    InterfacePtr<IPageList> list(document, IID_IPAGELIST);
    if (!list) return pages;
    for (int32_t i = 0; i < list->GetPageCount(); ++i)
        if (PageHasRules(document, i) == 0) pages.Append(list->GetNthPageUID(i));
    return pages;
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
    const UIDList pages = CollectUnruledPages(document);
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
    InterfacePtr<ICommand> apply(CmdUtils::CreateCommand(kApplyMasterCmdBoss));
    InterfacePtr<IApplyMasterCmdData> data(apply, IID_IAPPLYMASTERCMDDATA);
    if (apply && data) {
        data->Set(UIDRef::gNull, IApplyMasterCmdData::kKeepOverrides);
        apply->SetItemList(pages);
        CmdUtils::ProcessCommand(apply);
    }
    RecomposeDocument(UIDRef(::GetDataBase(document), ::GetUID(document)), 1);
}
