/*
 * Builds a separate copy of the scan list, reduced to one entry per record, and reads it by index.
 * The reading functions see only this copy, so BuildTagsPreviewList must run after a scan and
 * again whenever the scan list changes.
 */
#include "links/scan/TagsPreviewList.h"

#include <algorithm>
#include <vector>

#include "IDocument.h"
#include "InterfacePtr.h"
#include "dialogs/PlugInDialogs.h"
#include "links/scan/TagScanList.h"
#include "reports/linkreport/VarLinkReport.h"

namespace {

std::vector<TagScanEntry>& PreviewList() {
    static std::vector<TagScanEntry> list;
    return list;
}

}  // namespace

void BuildTagsPreviewList() {
    ClearVarLinkReport();
    InterfacePtr<IDocument> front(GetFrontDocument());
    IDataBase* db = front ? front->GetDocumentDataBase() : nullptr;
    // Without a front document or its database only the link check is skipped; the list is still
    // rebuilt.
    if (db) CheckDocumentLinks(UIDRef(db, db->GetRootUID()), 0);
    std::vector<TagScanEntry>& list = PreviewList();
    list = TagScanEntries();
    // Stable, so that of the entries of one record the first in the scan
    // list is the one kept.
    std::stable_sort(list.begin(), list.end(),
                     [](const TagScanEntry& a, const TagScanEntry& b) { return a.record < b.record; });
    // Walks backwards so that an erase moves only entries already visited. Records 2, 2, 5 lose
    // the entry at index 1. The lowest index reached is 1, which keeps i - 1 valid, and an empty
    // list never enters the loop.
    for (std::size_t i = list.size(); i-- > 1;)
        if (list[i].record == list[i - 1].record) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

int32_t GetTagListCount() { return static_cast<int32_t>(PreviewList().size()); }

int16_t GetTagListEntry(int32_t index, PMString* name, int32_t* measure, int32_t* record) {
    const std::vector<TagScanEntry>& list = PreviewList();
    // A bad index returns before any output is written.
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return 1;
    const TagScanEntry& entry = list[static_cast<std::size_t>(index)];
    if (name) *name = entry.name;
    if (measure) *measure = entry.measure;
    if (record) *record = entry.record;
    return 0;
}
