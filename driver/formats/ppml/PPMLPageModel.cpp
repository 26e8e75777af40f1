/*
 * Keeps the tables of a PPML job and finds exported objects that can serve again. The index of a
 * page record goes into its marks, and the index of a mark goes to AddObjectEntry, which points
 * the mark at the new object. FindReusableObject looks up candidates by source path, with or
 * without the page position, and lets Matches decide. EndFile empties the pages and marks but
 * keeps the objects and both indexes for the next file, while Clear drops them all. The functions
 * at the end read the one shared model by index.
 */
#include "PPMLPageModel.h"

#include <cmath>
#include <strings.h>

namespace {

constexpr double kPPMLTolerance = 1e-8;

// The tolerance is absolute, not scaled to the values: 100 and 100.000000005 agree, 100 and
// 100.0000001 do not.
bool NearlyEqual(double a, double b) { return std::fabs(a - b) <= kPPMLTolerance; }

bool SameRect(const PPMLRect& a, const PPMLRect& b) {
    return NearlyEqual(a.top, b.top) && NearlyEqual(a.left, b.left) && NearlyEqual(a.bottom, b.bottom) &&
           NearlyEqual(a.right, b.right);
}

// Every side of the item's overhang reaches at least as far as the entry's.
bool CoversOverhang(const PPMLRect& item, const PPMLRect& entry) {
    // The test works one way only. An item 10 points over the left edge takes an entry that stayed
    // inside, but an item that stays inside is refused an entry that ran over.
    return item.top >= entry.top - kPPMLTolerance && item.left >= entry.left - kPPMLTolerance &&
           item.bottom >= entry.bottom - kPPMLTolerance && item.right >= entry.right - kPPMLTolerance;
}

// The item and its content are placed the same way: a picture moved inside
// its frame is another object even where the frames agree.
bool SameItemContent(const PPMLItemSignature& a, const PPMLItemSignature& b) {
    if (a.itemClass != b.itemClass || a.contentClass != b.contentClass) return false;
    for (int i = 0; i < 4; ++i)
        if (!NearlyEqual(a.itemTransform[i], b.itemTransform[i]) ||
            !NearlyEqual(a.contentTransform[i], b.contentTransform[i]))
            return false;
    return NearlyEqual(a.contentBounds.top, b.contentBounds.top) &&
           NearlyEqual(a.contentBounds.left, b.contentBounds.left);
}

bool Matches(const PPMLItemSignature& item, const PPMLItemSignature& entry, bool acrossPositions) {
    if (item.sourcePath != entry.sourcePath || item.imageAttribute != entry.imageAttribute) return false;
    // Across positions the place may differ, as the hit's offsets make up for it, so only the size
    // is compared, with the overhangs. Otherwise the bounds and the page position must agree.
    if (acrossPositions) {
        if (!NearlyEqual(item.parentBounds.Width(), entry.parentBounds.Width()) ||
            !NearlyEqual(item.parentBounds.Height(), entry.parentBounds.Height()) ||
            !CoversOverhang(item.bleedOverhang, entry.bleedOverhang) ||
            !CoversOverhang(item.paperOverhang, entry.paperOverhang))
            return false;
    } else if (!SameRect(item.parentBounds, entry.parentBounds) || item.pagePosition != entry.pagePosition) {
        return false;
    }
    return SameItemContent(item, entry);
}

std::string PositionKey(const std::string& source, int32_t position) {
    // The separator ends the digits, so position 1 with source "2a" and position 12 with source
    // "a" get different keys.
    return std::to_string(position) + '\x1f' + source;
}

}  // namespace

bool PPMLObjectEntry::IsPassThru() const {
    // The comparison ignores ASCII case, and two empty paths do not count as the same file.
    return !item.sourcePath.empty() && !filePath.empty() && item.sourcePath.size() == filePath.size() &&
           ::strcasecmp(item.sourcePath.c_str(), filePath.c_str()) == 0;
}

// 1.5 points give 98,304. The result must fit 32 bits, so points have to stay below 32,768 in
// size.
int32_t PointsToFixed(double points) { return static_cast<int32_t>(std::floor(points * 65536.0 + 0.5)); }

int32_t PPMLPageModel::AddPageRecord(const PPMLPageRecord& record) {
    pages_.push_back(record);
    return static_cast<int32_t>(pages_.size()) - 1;
}

bool PPMLPageModel::GetPageRecord(int32_t index, PPMLPageRecord* out) const {
    if (index < 0 || index >= static_cast<int32_t>(pages_.size())) return false;
    if (out) *out = pages_[index];
    return true;
}

int32_t PPMLPageModel::AddMark(int32_t pageRecordIndex, const std::string& path, int32_t objectIndex,
                               int32_t xOffset, int32_t yOffset) {
    marks_.push_back(PPMLMark{pageRecordIndex, objectIndex, path, xOffset, yOffset});
    return static_cast<int32_t>(marks_.size()) - 1;
}

int32_t PPMLPageModel::AddPendingPassThru(int32_t itemPosition, int32_t pageRecordIndex) {
    // The empty path and object index -1 stay until the mark is completed through its index.
    const int32_t mark = AddMark(pageRecordIndex, std::string(), -1);
    pendingPassThrus_.push_back(PendingPassThru{itemPosition, mark});
    return mark;
}

std::vector<PPMLPageModel::PendingPassThru> PPMLPageModel::TakePendingPassThrus() {
    std::vector<PendingPassThru> taken;
    taken.swap(pendingPassThrus_);
    return taken;
}

int32_t PPMLPageModel::AddObjectEntry(const PPMLObjectEntry& entry, int32_t markIndex) {
    objects_.push_back(entry);
    PPMLObjectEntry& added = objects_.back();
    // Set here whatever count the caller's entry carries, since the new object has one placement
    // so far.
    added.useCount = 1;
    const int32_t index = static_cast<int32_t>(objects_.size()) - 1;
    // Both indexes are keyed by the values at this moment, so an entry's source path and page
    // position must not be changed later through Objects().
    bySource_[added.item.sourcePath].push_back(index);
    bySourceAndPosition_[PositionKey(added.item.sourcePath, added.item.pagePosition)].push_back(index);
    if (markIndex >= 0 && markIndex < static_cast<int32_t>(marks_.size())) marks_[markIndex].objectIndex = index;
    return index;
}

bool PPMLPageModel::FindReusableObject(const PPMLItemSignature& item, bool acrossPositions, PPMLReuseHit* hit) {
    if (item.sourcePath.empty()) return false;
    const auto& index = acrossPositions ? bySource_ : bySourceAndPosition_;
    const auto found = index.find(acrossPositions ? item.sourcePath : PositionKey(item.sourcePath, item.pagePosition));
    if (found == index.end()) return false;
    for (const int32_t n : found->second) {  // table order: the first match wins
        PPMLObjectEntry& entry = objects_[n];
        if (!Matches(item, entry.item, acrossPositions)) continue;
        // The use is counted even when the caller passes no hit.
        ++entry.useCount;
        if (hit) {
            hit->index = n;
            hit->filePath = entry.filePath;
            // An item at left 100 reusing an entry at left 72 gets 28 points, which is 1,835,008
            // in 16.16.
            hit->xOffset = PointsToFixed(item.parentBounds.left - entry.item.parentBounds.left);
            hit->yOffset = PointsToFixed(item.parentBounds.top - entry.item.parentBounds.top);
        }
        return true;
    }
    return false;
}

void PPMLPageModel::EndFile() {
    // The entries stay findable, and the next file counts its own uses from 0.
    for (PPMLObjectEntry& entry : objects_) entry.useCount = 0;
    pages_.clear();
    marks_.clear();
    pendingPassThrus_.clear();
}

void PPMLPageModel::Clear() {
    pages_.clear();
    marks_.clear();
    // The indexes hold positions in objects_, so the three are emptied together.
    objects_.clear();
    pendingPassThrus_.clear();
    bySource_.clear();
    bySourceAndPosition_.clear();
}

PPMLPageModel& GetPPMLPageModel() {
    static PPMLPageModel model;
    return model;
}

bool GetPageSetRecord(int32_t index, std::string* path, int32_t* pageRecordIndex, int32_t* objectIndex,
                      int32_t* xOffset, int32_t* yOffset) {
    const auto& marks = GetPPMLPageModel().Marks();
    // A bad index leaves the outputs untouched, and null output pointers are skipped.
    if (index < 0 || index >= static_cast<int32_t>(marks.size())) return false;
    const PPMLMark& mark = marks[index];
    if (path) *path = mark.filePath;
    if (pageRecordIndex) *pageRecordIndex = mark.pageRecordIndex;
    if (objectIndex) *objectIndex = mark.objectIndex;
    if (xOffset) *xOffset = mark.xOffset;
    if (yOffset) *yOffset = mark.yOffset;
    return true;
}

bool GetPageRangeEntry(int32_t index, std::string* path, int32_t* useCount, bool* passThru,
                       std::string* occurrenceName) {
    const auto& objects = GetPPMLPageModel().Objects();
    if (index < 0 || index >= static_cast<int32_t>(objects.size())) return false;
    const PPMLObjectEntry& entry = objects[index];
    if (path) *path = entry.filePath;
    if (useCount) *useCount = entry.useCount;
    if (passThru) *passThru = entry.IsPassThru();
    if (occurrenceName) *occurrenceName = entry.occurrenceName;
    return true;
}
