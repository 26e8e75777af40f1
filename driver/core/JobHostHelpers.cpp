/*
 * Answers questions about the running job's document and the session's flattener presets. The
 * document helpers start from QueryJobDocument, which reads the target out of the job record in
 * the driver's globals, and fall back to an empty or zero answer when it finds none. Each call
 * looks the document up anew.
 */
#include "JobHostHelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "DriverState.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IFlattenerPresetList.h"
#include "ISession.h"
#include "UIDList.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "JobRequests.h"
#include "SessionWorkspace.h"
#include "UIDRef.h"
#include "strings/PStrCopy.h"

namespace {

// Points to 16.16 fixed point, rounded to the nearest step: 612 points become 40108032.
int32_t Fixed(double points) { return static_cast<int32_t>(std::floor(points * 65536.0 + 0.5)); }

}  // namespace

// A target UID that gives no document falls back to the root of the same database. The caller owns
// the returned reference; the helpers here put it into an InterfacePtr, which releases it.
IDocument* QueryJobDocument() {
    const DriverJobRecord& record = Driver().job.record;
    IDataBase* db = record.targetDocument.GetDataBase();
    if (!db) return nullptr;
    IDocument* document = InstantiateAs<IDocument>(record.targetDocument);
    if (!document) document = InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID()));
    return document;
}

// The buffer is static, so the next call overwrites the name; copy it to keep it.
unsigned char* GetJobDocumentName() {
    static unsigned char name[256];
    name[0] = 0;
    InterfacePtr<IDocument> document(QueryJobDocument());
    if (document) CopyCStrToPStr(name, document->GetDocumentName().GetPlatformString().c_str());
    return name;
}

int32_t GetJobDocumentCount() {
    InterfacePtr<IDocument> document(QueryJobDocument());
    return document ? document->GetPageCount() : 0;
}

// Measures the first page alone, and writes the sizes just when it answers true.
bool GetJobDocumentBounds(int32_t* width, int32_t* height) {
    InterfacePtr<IDocument> document(QueryJobDocument());
    if (!document) return false;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages || pages->GetPageCount() < 1) return false;
    InterfacePtr<IGeometry> page(
        InstantiateAs<IGeometry>(UIDRef(document->GetDocumentDataBase(), pages->GetNthPageUID(0))));
    if (!page) return false;
    const PMRect box = page->GetPathBoundingBox();
    if (width) *width = Fixed(static_cast<double>(box.Width()));
    if (height) *height = Fixed(static_cast<double>(box.Height()));
    return true;
}

int32_t CountPrintPresets() {
    InterfacePtr<IFlattenerPresetList> presets(InstantiateAs<IFlattenerPresetList>(GetSessionWorkspace()));
    return presets ? presets->GetNumPresets() : -1;
}

int32_t GetPrintPresetName(int32_t index, PMString& name) {
    name = PMString();
    InterfacePtr<IFlattenerPresetList> presets(InstantiateAs<IFlattenerPresetList>(GetSessionWorkspace()));
    // The name was emptied above, so a missing preset list gives 1 and no stale text.
    return presets ? presets->GetNthPresetName(index, &name) : 1;
}

int32_t CountRulePages() {
    InterfacePtr<IDocument> document(QueryJobDocument());
    if (!document) return 0;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    const int32_t count = pages ? pages->GetPageCount() : 0;
    int32_t ruled = 0;
    std::vector<int32_t> kinds;
    for (int32_t page = 1; page <= count; ++page) {
        kinds.clear();
        // Pages count from 1 here, and one whose query fails is left out rather than ending the
        // count.
        if (QueryRuleItem(document.get(), page, kinds) != 0) continue;
        // A page counts once however many of its kinds lie in 25 to 28: kinds 3, 25 and 27 add
        // one.
        const bool pageRule = std::any_of(kinds.begin(), kinds.end(), [](int32_t k) { return k >= 25 && k <= 28; });
        if (pageRule) ++ruled;
    }
    return ruled;
}

// Narrows in two steps, first to the name box items, then to the tagged ones among them. The page
// range is inclusive, so 8 pages are asked for as 0 to 7.
int32_t CountTaggedNameBoxItems() {
    InterfacePtr<IDocument> document(QueryJobDocument());
    if (!document) return 0;
    UIDList nameBoxes(document->GetDocumentDataBase());
    if (GetNameBoxItems(JobDocumentRef(), &nameBoxes) != 0 || nameBoxes.Length() == 0) return 0;
    UIDList tagged(document->GetDocumentDataBase());
    // Page indexes count from 0.
    if (GetTaggedItems(&nameBoxes, 0, 0, document->GetPageCount() - 1, &tagged) != 0) return 0;
    return tagged.Length();
}
