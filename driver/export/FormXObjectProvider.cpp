/*
 * Sorts the page items of a PDF/VT export into runs that can be written as reusable forms.
 * ClassifyPageItem takes one item at a time, after BeginFormXObjectPage has set the page, and
 * tells through kind whether a group opens, grows or closes; RegisterFormXObject gives a closing
 * group its ID or reports it as already written. The pending flag and the keys are reset at both
 * ends of a page, so no group spans pages. Written groups, per-page IDs and the two registry lists
 * sit in shared tables that outlive a single export.
 */
#include "FormXObjectProvider.h"

#include <algorithm>
#include <cstring>

#include "DriverPrefs.h"
#include "ExportState.h"
#include "FormXObjectTables.h"
#include "IHierarchy.h"
#include "IOwnerPageUtils.h"
#include "IPageItem.h"
#include "IDataBase.h"
#include "InterfacePtr.h"
#include "ISession.h"
#include "IPageItemTypeUtils.h"
#include "JobRequests.h"
#include "PDFExportIDs.h"
#include "PDFFormXObjectRegistry.h"

namespace {

// Host classes whose items never join a group.
constexpr uint32_t kNeverGrouped[] = {0x301, 0x501, 0x50F};
// Placed content: images, PDF pages, EPS.
constexpr uint32_t kPlacedContent[] = {0x1702, 0x2501, 0x6601};

uint32_t ClassNumber(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    return db ? db->GetClass(item.GetUID()).Get() : 0;
}

template <std::size_t N>
bool OneOf(uint32_t cls, const uint32_t (&set)[N]) {
    return std::find(std::begin(set), std::end(set), cls) != std::end(set);
}

int32_t ReuseMode() {
    int32_t mode = 0;
    std::memcpy(&mode, DriverPrefs().pdf.current + 4160, 4);  // pdfReuseMode
    return mode;
}

// The item's owner below its spread layer (the item itself at the top).
UIDRef TopLevelItem(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    UID current = item.GetUID();
    for (int guard = 0; guard < 256; ++guard) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(UIDRef(db, current)));
        if (!node) break;
        const UID parent = node->GetParentUID();
        if (!parent.IsValid() || db->GetClass(parent) == kSpreadLayerBoss || db->GetClass(parent) == kSpreadBoss)
            break;
        current = parent;
    }
    return UIDRef(db, current);
}

bool OnPage(const UIDRef& item) {
    InterfacePtr<IOwnerPageUtils> pages(GetExecutionContextSession(), IID_IOWNERPAGEUTILS);
    return pages && pages->IsItemOnPage(item);
}

// The host's three page-item tests the grouping modes ask.
bool ItemHasTextContent(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> t(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    return t && t->HasTextContent(item);
}
bool ItemIsAnchored(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> t(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    return t && t->IsAnchoredItem(item);
}
bool ItemIsInline(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> t(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    return t && t->IsInlineItem(item);
}

// The search starts at the parent, so an item that is itself inline does not count as having an
// inline owner.
bool ItemHasInlineOwner(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    UID parent = node ? node->GetParentUID() : kInvalidUID;
    for (int guard = 0; guard < 256 && parent.IsValid(); ++guard) {
        if (ItemIsInline(UIDRef(db, parent))) return true;
        InterfacePtr<IHierarchy> up(InstantiateAs<IHierarchy>(UIDRef(db, parent)));
        parent = up ? up->GetParentUID() : kInvalidUID;
    }
    return false;
}

}  // namespace

FormXObjectTables& GetFormXObjectTables() {
    static FormXObjectTables tables;
    return tables;
}

void ResetFormXObjectTables() { GetFormXObjectTables() = FormXObjectTables{}; }

CVPDPDFFormXObjectProvider& DriverFormXObjectProvider() {
    static CVPDPDFFormXObjectProvider provider;
    return provider;
}

bool CVPDPDFFormXObjectProvider::IsProviderActive() {
    const ExportState& s = GetExportState();
    return s.active != 0 && s.passMode == 0 && s.pdfVT;
}

void CVPDPDFFormXObjectProvider::Clear() {
    groupPending_ = 0;
    runningKey_ = groupKey_ = 0;
}

void CVPDPDFFormXObjectProvider::UpdateKey(UID item) {
    // The multiplication makes the key depend on order: from 0, UIDs 10 then 20 give 133, then 20
    // + 123 + 133 x 529 = 70500, while 20 then 10 give 75780.
    runningKey_ = item.Get() + 123u + runningKey_ * 529u;
    groupKey_ = runningKey_;
}

void CVPDPDFFormXObjectProvider::BeginFormXObjectExport(PDFFormXObjectRegistry* registry) {
    FormXObjectTables& t = GetFormXObjectTables();
    // Entries saved by the previous EndFormXObjectExport go into this export's registry, so what
    // earlier exports recorded carries over until the tables are reset.
    if (registry) {
        for (const auto& [key, ids] : t.listA) registry->SetListAEntry(key, ids);
        for (const auto& [key, where] : t.listB) registry->SetListBEntry(key, where);
    }
    currentPage_ = 0;
    Clear();
}

void CVPDPDFFormXObjectProvider::BeginFormXObjectPage(int32_t pageIndex) {
    currentPage_ = pageIndex;
    Clear();
}

bool CVPDPDFFormXObjectProvider::PageHasRules(const UIDRef& owner) {
    if (!OnPage(owner)) return false;
    std::vector<int32_t> kinds;
    // currentPage_ counts from 0 and the query takes it plus 1; a result of 0 counts as the page
    // having rules.
    return QueryRuleItem(JobDocumentRef(), currentPage_ + 1, kinds) == 0;
}

void CVPDPDFFormXObjectProvider::ClassifyPageItem(const UIDRef& item, int32_t* kind, int32_t* id) {
    if (kind) *kind = kFormXObjectNone;
    if (id) *id = 0;
    {
        InterfacePtr<IPageItem> data(InstantiateAs<IPageItem>(item));
        // Something that is no page item leaves a pending group open, unlike the two kinds of item
        // below that close it.
        if (!data) return;
    }
    const uint32_t cls = ClassNumber(item);
    auto closeBefore = [&] {
        if (groupPending_) RegisterFormXObject(kFormXObjectCloseBefore, item.GetUID(), kind, id);
    };
    if (OneOf(cls, kNeverGrouped)) {
        closeBefore();
        return;
    }
    const int32_t mode = ReuseMode();
    const UIDRef owner = TopLevelItem(item);
    uint8_t variable = 0;
    QueryItemVariability(&owner, &variable);
    // Variability is asked of the top-level owner, so a nested item shares its owner's answer. The
    // rule query runs in mode 0 alone.
    if (variable == 1 || (mode == 0 && PageHasRules(owner))) {
        closeBefore();
        return;
    }
    auto add = [&] {
        if (kind) *kind = kFormXObjectAdd;
        UpdateKey(item.GetUID());
    };
    if (groupPending_) {
        // In mode 0 a group takes in each item that gets this far, so it runs until a variable or
        // never-grouped item, a page rule or the page end.
        if (mode == 0) return add();
        int32_t code = 0;
        // Text closes the group and stays out of it; nothing reopens here, so the text item itself
        // belongs to no group.
        if (OnPage(item) && ItemHasTextContent(item)) {
            code = kFormXObjectCloseBefore;
        } else if (mode == 2 && OneOf(cls, kPlacedContent)) {
            if (!ItemHasInlineOwner(item) && !ItemIsAnchored(item)) code = kFormXObjectCloseWith;
        } else if (cls == kSplineItemBoss.Get() && mode == 1) {
            if (!ItemHasInlineOwner(item)) code = kFormXObjectCloseAndOpen;
        } else if (cls == kSplineItemBoss.Get() && mode == 2) {
            InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
            // A spline whose one child is placed content starts a group of its own. For example,
            // spline 20 holding image 21 closes the running group and opens one with key 143; the
            // image then closes that group as its last member, with key 21 + 123 + 143 x 529 =
            // 75791.
            if (node && node->GetChildCount() == 1) {
                const UIDRef child(item.GetDataBase(), node->GetChildUID(0));
                if (OneOf(ClassNumber(child), kPlacedContent) && !ItemIsAnchored(child) && !ItemHasInlineOwner(item))
                    code = kFormXObjectCloseAndOpen;
            }
        }
        if (code != 0) return RegisterFormXObject(code, item.GetUID(), kind, id);
        return add();
    }
    const bool shapeOrGroup = cls == kSplineItemBoss.Get() || cls == kGroupItemBoss.Get();
    // Modes other than 0 open a group at a spline or group item alone, and not at one with text on
    // the page.
    const bool opens = mode == 0 || (shapeOrGroup && !(OnPage(item) && ItemHasTextContent(item)));
    if (!opens) return;
    if (kind) *kind = kFormXObjectOpen;
    groupPending_ = 1;
    UpdateKey(item.GetUID());
}

void CVPDPDFFormXObjectProvider::RegisterFormXObject(int32_t code, UID item, int32_t* kind, int32_t* id) {
    FormXObjectTables& t = GetFormXObjectTables();
    // A hit needs the same key on the same page; it ends the group, uses up no ID and leaves id
    // untouched.
    for (const WrittenGroup& g : t.written) {
        if (g.key == groupKey_ &&
            std::find(g.pages.begin(), g.pages.end(), currentPage_) != g.pages.end()) {
            if (kind) *kind = kFormXObjectReuse;
            Clear();
            return;
        }
    }
    // IDs start at 1: the host reads 0 as "no form".
    const int32_t newID = ++t.nextID;
    if (currentPage_ >= 0) {
        if (t.pageIDs.size() <= static_cast<std::size_t>(currentPage_))
            t.pageIDs.resize(static_cast<std::size_t>(currentPage_) + 1);
        t.pageIDs[static_cast<std::size_t>(currentPage_)].push_back(newID);
    }
    if (id) *id = newID;
    if (kind) *kind = code;
    switch (code) {
        case kFormXObjectCloseWith:
            // Adding the item before the group is stored puts it into the key; the close-before
            // case stores the key without it.
            UpdateKey(item);
            t.written.push_back({groupKey_, {currentPage_}});
            Clear();
            break;
        case kFormXObjectCloseBefore:
            t.written.push_back({groupKey_, {currentPage_}});
            Clear();
            break;
        case kFormXObjectCloseAndOpen:
            t.written.push_back({groupKey_, {currentPage_}});
            groupPending_ = 1;
            // This is the value UpdateKey gives after Clear, so the new group's key starts with
            // this item and holds nothing of the closed one: UID 20 gives 143.
            runningKey_ = groupKey_ = item.Get() + 123u;
            break;
        default: break;
    }
}

void CVPDPDFFormXObjectProvider::EndFormXObjectPage(int32_t* kind, int32_t* id, std::vector<int32_t>* hostIDs) {
    if (kind) *kind = kFormXObjectNone;
    if (id) *id = 0;
    // The invalid UID does not affect the key, because closing before an item never adds that item
    // to it.
    if (groupPending_) RegisterFormXObject(kFormXObjectCloseBefore, kInvalidUID, kind, id);
    Clear();
    if (!hostIDs) return;
    const FormXObjectTables& t = GetFormXObjectTables();
    if (currentPage_ >= 0 && static_cast<std::size_t>(currentPage_) < t.pageIDs.size())
        *hostIDs = t.pageIDs[static_cast<std::size_t>(currentPage_)];
    else
        hostIDs->clear();
}

int32_t CVPDPDFFormXObjectProvider::EndFormXObjectExport(PDFFormXObjectRegistry* registry) {
    if (!registry) return 1;
    const int32_t last = currentPage_ + 1;
    registry->NoteExportEnd(last, last, 0);
    FormXObjectTables& t = GetFormXObjectTables();
    t.listA = registry->ListA();
    t.listB = registry->ListB();
    return 1;
}
