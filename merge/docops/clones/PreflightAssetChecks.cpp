/*
 * Holds the preflight tables against the document and against the files their assets name.
 * CollectAssetFrames walks the document for linked items, drops those that need no record and
 * looks up the rest among the clone objects; it removes unmatched objects only after every lookup
 * has succeeded. CheckItemAssets rewrites each asset's resolved path and status, and the clone
 * preparation later places only assets marked "OK". Both work on the shared static tables, so
 * these must be filled first.
 */
#include "docops/clones/PreflightAssetChecks.h"

#include <cstring>
#include <set>
#include <vector>

#include "IDocument.h"
#include "InterfacePtr.h"
#include "docops/clones/PreflightTables.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/state/RecordStepping.h"
#include "engine/walk/VNCVCreateFrameListCallback.h"
#include "links/ItemVarLink.h"
#include "links/VarLinkRec.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/utilities/ItemQueries.h"
#include "reports/assets/AssetResolution.h"

namespace {

constexpr std::size_t kMostUnmatchedPruned = 6;

// A linked frame the record must know: its link loads, the current
// definition holds the search criteria it names, and it takes the picture
// route.
bool MustBeRecorded(const UIDRef& item) {
    dbLinkRec link;
    std::memset(&link, 0, sizeof link);
    if (LoadVarLinkFromItem(item, &link) != 0 || link.loadState != 0) return false;
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition) return false;
    SearchCriteria* criteria = nullptr;
    if (FindSearchCriteriaByName(definition, link.searchCriteria, &criteria, nullptr, 0) != 0 || !criteria)
        return false;
    ExtractionRecord* extraction = nullptr;
    // A link without a usable extraction record is not ruled out here: GetItemGraphicKind decides
    // with a null one.
    if (FindExtractionRecordByName(definition, link.extractionRecord, &extraction, 0) != 0) extraction = nullptr;
    return GetItemGraphicKind(item, extraction, 1);
}

}  // namespace

void RemovePreflightCloneObject(std::size_t index) {
    std::vector<PreflightCloneObject>& objects = PreflightCloneObjects();
    if (index >= objects.size()) return;
    // The removed entry's own list goes; each later entry keeps its own.
    std::vector<PreflightClone>().swap(objects[index].entries);
    // Removing index 1 of four moves 2 to 1 and 3 to 2, then drops the last slot. Indexes above
    // the removed one are stale afterwards.
    for (std::size_t i = index; i + 1 < objects.size(); ++i) objects[i] = std::move(objects[i + 1]);
    objects.pop_back();
}

int32_t CollectAssetFrames(const UIDRef& document, uint8_t* changed) {
    InterfacePtr<IDocument> doc(document.GetDataBase() ? InstantiateAs<IDocument>(document) : nullptr);
    if (!doc) return 1;
    std::vector<UID> linked;
    VNCVCreateFrameListCallback collect(0, &linked, PMString());
    int32_t itemCount = 0;
    int32_t textCount = 0;
    int16_t stop = 0;
    const int32_t walked = WalkDocument(doc.get(), &collect, nullptr, 0, 0, 2, 1, 1, &itemCount, &textCount, &stop,
                                        GetRulePageCount() > 0 ? 1 : 0);
    if (walked != 0) return walked;

    // Runs backwards, so an erase shifts only entries that were already checked.
    for (std::size_t i = linked.size(); i-- > 0;)
        if (!MustBeRecorded(UIDRef(document.GetDataBase(), linked[i]))) linked.erase(linked.begin() + i);

    const std::vector<PreflightCloneObject>& objects = PreflightCloneObjects();
    // A set, so an item met twice counts once and the subtraction below cannot go under zero.
    std::set<std::size_t> matched;
    for (UID uid : linked) {
        std::size_t at = 0;
        while (at < objects.size() && objects[at].item != uid) ++at;
        if (at == objects.size()) return 1;
        matched.insert(at);
    }
    const std::size_t unmatched = objects.size() - matched.size();
    // With ten objects, four matched leave six to prune; three matched leave seven, and the tables
    // stay untouched.
    if (unmatched > kMostUnmatchedPruned) return 1;
    // Highest index first: a removal moves only objects already handled, so the indexes in
    // `matched` still fit those to come.
    for (std::size_t i = objects.size(); i-- > 0;) {
        if (matched.count(i)) continue;
        RemovePreflightCloneObject(i);
        if (changed) *changed = 1;
    }
    return 0;
}

int32_t CheckItemAssets(const UIDRef& document, uint8_t* changed) {
    InterfacePtr<IDocument> doc(document.GetDataBase() ? InstantiateAs<IDocument>(document) : nullptr);
    if (!doc) return 1;
    int32_t missing = 0;
    for (AssetRecord& asset : AssetUseList()) {
        char dataText[kAssetDataTextSize] = {};
        char path[kAssetDataTextSize] = {};
        uint8_t found = 0;
        // A recorded path too long for the resolver cannot name a file it hands out.
        if (asset.path.size() < sizeof dataText) std::memcpy(dataText, asset.path.data(), asset.path.size());
        AssetRequest request;
        request.document = document;
        request.dataText = dataText;
        request.dataEncoding = 1;
        request.callerFolder = "";
        request.httpMode = 1;
        AssetAnswer answer;
        answer.path = path;
        answer.found = &found;
        // An empty or overlong path leaves `dataText` empty; the resolver is then skipped and the
        // asset counts as missing.
        if (dataText[0] != 0) ResolveAssetFile(request, answer, 0);
        if (found != 0) {
            asset.resolved = path;
            asset.status = "OK";
        } else {
            asset.resolved.clear();
            asset.status = "MISSING";
            ++missing;
        }
        // Set for each record visited, even when its path and status come out as before.
        if (changed) *changed = 1;
    }
    return missing != 0 ? 1 : 0;
}
