// PlacedPictureCache: the job-wide list of pictures (and message boxes)
// already placed, so a placement equal to an earlier one is marked instead
// of placed again and output drivers can write the picture once.
//
// The frame pull adds entries (it owns AddPlacedPictureToCache); this file
// declares the entries, the job options and the lookups. Entries are
// measured with MeasurePlacement, the same routine the lookups use, so a
// frame always compares equal to the entry made from it. Lengths are points
// in spread coordinates; comparisons allow 1e-8. Main thread only.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"

// Set by the driver before each record range (504), 0 at start and after
// a run. They are the output job's (run/OutputJob.h): its start hands its
// own in, so a job begins with zeros and its end drops what the driver set.
struct PlacedPictureJobOptions {
    int16_t reusePlacedPictures = 0;
    int16_t matchPlacementGeometry = 0;
    // 16.16 fixed point, points.
    int32_t pageExtendTop = 0, pageExtendLeft = 0, pageExtendBottom = 0, pageExtendRight = 0;
    int32_t mediaWidth = 0, mediaHeight = 0;
};
// The living job's options, else those of a range merged outside a job.
PlacedPictureJobOptions& PlacedPictureOptions();
// The output job's start hands its own options in, its end null.
void UseJobPlacedPictureOptions(PlacedPictureJobOptions* jobOptions);

// A frame's placement geometry (also what an entry keeps of it).
struct PlacementGeometry {
    PMRect frameBounds;
    PMRect pageOverhang;
    PMRect mediaOverhang;
    int32_t pageIndex = -1;
    ClassID frameClass;
    PMReal frameTransform[4] = {};
    ClassID imageClass;
    PMRect imageBounds;  // top and left relative to the frame's
    PMReal imageTransform[4] = {};
};

struct PlacedPictureEntry {
    int16_t picturePosition = 0;
    int32_t pdfPage = -1;
    PMRect frameBounds;
    PMRect pageOverhang;
    PMRect mediaOverhang;
    PMString path;
    int32_t pageIndex = -1;
    ClassID frameClass;
    PMReal frameTransform[4] = {};
    ClassID imageClass;
    PMRect imageBounds;
    PMReal imageTransform[4] = {};
};

// The entries in index order. An index is an entry's position and stays
// valid until the cache is cleared: entries are only appended. Storage grows
// like the host's small vectors (room for 8, then half as much again each
// time), and a clear keeps it, so a job of many record ranges allocates once.
class PlacedPictureList {
public:
    PlacedPictureList() = default;
    PlacedPictureList(const PlacedPictureList&) = delete;
    PlacedPictureList& operator=(const PlacedPictureList&) = delete;
    ~PlacedPictureList() { Release(); }

    int32_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    int32_t capacity() const { return capacity_; }
    // Null for an index outside 0..size()-1 (a stored mark can outlive the
    // entries it named).
    const PlacedPictureEntry* At(int32_t index) const;
    const PlacedPictureEntry& operator[](int32_t index) const { return entries_[index]; }
    // Appends a copy; false when larger storage cannot be had, with the
    // entries and storage left as they were.
    bool push_back(const PlacedPictureEntry& entry);
    // Destroys every entry; the storage stays.
    void clear();
    // Destroys every entry and frees the storage (plug-in unload).
    void Release();

private:
    PlacedPictureEntry* entries_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

PlacedPictureList& PlacedPictureCache();
// Empties the cache (its storage stays allocated).
void ClearPlacedPictureCache();

// Per side, how far `frame` reaches beyond `area` by more than 1e-8
// (top, left, right, bottom as distances; 0 where it does not).
PMRect OverhangBeyond(const PMRect& frame, const PMRect& area);
// The page rectangle widened by the page extends (its top-left corner
// kept), and the media rectangle centred on the page.
PMRect ExtendedPageRect(const PMRect& page);
PMRect MediaRect(const PMRect& page);

// The frame's bounds in spread coordinates; an empty rectangle when it has
// no geometry.
PMRect GetItemSpreadBounds(const UIDRef& item);
PMRect GetPageOverhang(const UIDRef& frame);
PMRect GetMediaOverhang(const UIDRef& frame);
// Everything the lookups compare, measured from the frame and its first
// child; false for an item without geometry.
bool MeasurePlacement(const UIDRef& frame, PlacementGeometry* geometry);
// The same, leaving pageIndex at -1 unless `withPageIndex`.
bool MeasurePlacement(const UIDRef& frame, PlacementGeometry* geometry, bool withPageIndex);

// An entry for a placement measured with MeasurePlacement.
PlacedPictureEntry MakePlacedPictureEntry(const PlacementGeometry& geometry, const PMString& path,
                                          int16_t picturePosition, int32_t pdfPage);

// The entry against a measured frame (see the option matchPlacementGeometry).
bool IsPlacementEqual(const PlacedPictureEntry& entry, const PlacementGeometry& frame, const PMString& path,
                      int16_t picturePosition, int32_t pdfPage);
int16_t IsCachedPlacementEqual(int32_t index, const UIDRef& frame, const PMString& path, int16_t picturePosition,
                               int32_t pdfPage);
// The first equal entry's index; -1 and 0 when none is equal.
int16_t FindCachedPlacement(const UIDRef& frame, const PMString& path, int16_t picturePosition, int32_t* index,
                            int32_t pdfPage);

// Stores 'zvqI' on the item: the index, then the flag, two 32-bit integers in
// the machine's byte order; 0 when it cannot be stored.
int16_t MarkCachedPlacement(const UIDRef& item, int32_t index, int32_t newFlag);
// Reads it back: the first number and the second as 16 bits; 1 when found.
int16_t GetItemMergeInfo(const UIDRef& item, int32_t* first, int16_t* second);
