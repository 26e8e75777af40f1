// PPMLPageModel: the tables a PPML job builds from its merged pages: one
// record per output page, one mark per object placed on a page, the table
// of exported objects (kept for the whole job, so an object found again in
// a later file is reused) and the reuse lookup over it.
//
// The object table is indexed by source path and page position, so finding
// a reusable object looks only at entries that can match; among those the
// first entry in table order still wins.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct PPMLRect {
    double top = 0, left = 0, bottom = 0, right = 0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};

struct PPMLPageRecord {
    int32_t documentNumber = 0;   // counting from 0
    int32_t pageNumber = 0;
    int32_t outputPageIndex = 0;
    uint8_t pageSkipped = 0;
    uint8_t documentSkipped = 0;
    int32_t firstRecord = 0, lastRecord = 0;
    std::string copiesText;       // UTF-8; empty when none
};

struct PPMLMark {
    int32_t pageRecordIndex = 0;
    int32_t objectIndex = -1;     // -1: no table entry (a run of static items)
    std::string filePath;
    int32_t xOffset = 0, yOffset = 0;  // 16.16
};

// What the reuse test compares of an item: its geometry, source and content.
struct PPMLItemSignature {
    int32_t pagePosition = 0;     // page index modulo the pages per document
    PPMLRect parentBounds;
    PPMLRect bleedOverhang;
    PPMLRect paperOverhang;
    std::string sourcePath;
    int32_t imageAttribute = 0;
    int32_t itemClass = 0;
    double itemTransform[4] = {0, 0, 0, 0};  // the third is the rotation in degrees
    int32_t contentClass = 0;
    PPMLRect contentBounds;       // top and left relative to the item's
    double contentTransform[4] = {0, 0, 0, 0};
};

struct PPMLObjectEntry {
    PPMLItemSignature item;
    PPMLRect pageBounds;          // relative to the owning page's top-left corner
    std::string filePath;
    std::string occurrenceName;
    // A job copy that stands in for the file when another file of the job
    // has the same file name; empty: the file itself.
    std::string dataPath;
    int32_t useCount = 0;
    // The object's file is the user's own picture.
    bool IsPassThru() const;
    double Rotation() const { return item.itemTransform[2]; }
    const std::string& DataPath() const { return dataPath.empty() ? filePath : dataPath; }
};

struct PPMLReuseHit {
    int32_t index = -1;
    std::string filePath;
    int32_t xOffset = 0, yOffset = 0;  // 16.16
};

class PPMLPageModel {
public:
    int32_t AddPageRecord(const PPMLPageRecord& record);
    bool GetPageRecord(int32_t index, PPMLPageRecord* out) const;
    int32_t AddMark(int32_t pageRecordIndex, const std::string& path, int32_t objectIndex, int32_t xOffset = 0,
                    int32_t yOffset = 0);
    int32_t GetMarkCount() const { return static_cast<int32_t>(marks_.size()); }
    // The entry starts with use count 1 and becomes the mark's object.
    int32_t AddObjectEntry(const PPMLObjectEntry& entry, int32_t markIndex);
    // The first matching entry, its use count raised; false when none matches
    // (an item without a source never matches).
    bool FindReusableObject(const PPMLItemSignature& item, bool acrossPositions, PPMLReuseHit* hit);

    // A mark with no file yet for the item at `itemPosition` of the page's
    // item list, remembered until the page's end.
    int32_t AddPendingPassThru(int32_t itemPosition, int32_t pageRecordIndex);
    struct PendingPassThru {
        int32_t itemPosition = 0;
        int32_t markIndex = 0;
    };
    // The page's pending marks, handed over; the list is empty afterwards.
    std::vector<PendingPassThru> TakePendingPassThrus();

    const std::vector<PPMLPageRecord>& Pages() const { return pages_; }
    const std::vector<PPMLMark>& Marks() const { return marks_; }
    std::vector<PPMLMark>& Marks() { return marks_; }
    const std::vector<PPMLObjectEntry>& Objects() const { return objects_; }
    std::vector<PPMLObjectEntry>& Objects() { return objects_; }

    // After each file: use counts back to 0, page records and marks freed.
    void EndFile();
    // At the job's end.
    void Clear();

private:
    std::vector<PPMLPageRecord> pages_;
    std::vector<PPMLMark> marks_;
    std::vector<PPMLObjectEntry> objects_;
    std::vector<PendingPassThru> pendingPassThrus_;
    // Entry indices in table order, by source path (and by page position).
    std::unordered_map<std::string, std::vector<int32_t>> bySource_;
    std::unordered_map<std::string, std::vector<int32_t>> bySourceAndPosition_;
};

// The running job's page model.
PPMLPageModel& GetPPMLPageModel();

// A mark: its file path, page record index, object index and offsets.
bool GetPageSetRecord(int32_t index, std::string* path, int32_t* pageRecordIndex, int32_t* objectIndex,
                      int32_t* xOffset, int32_t* yOffset);
// An object entry: its file path, use count, pass-thru flag, occurrence name.
bool GetPageRangeEntry(int32_t index, std::string* path, int32_t* useCount, bool* passThru,
                       std::string* occurrenceName);

// floor(points x 65,536 + 0.5)
int32_t PointsToFixed(double points);
