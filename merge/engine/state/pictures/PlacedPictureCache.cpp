/*
 * Remembers pictures already placed, so that a later placement of the same file in a matching
 * frame can be found again. MeasurePlacement reads a frame's geometry, MakePlacedPictureEntry
 * turns it into an entry, and FindCachedPlacement compares a new frame with the stored entries.
 * The job options decide whether frames match by shape and overhang or by position and page, and
 * also which values are measured, so they must be the same from measuring to comparing.
 * MarkCachedPlacement and GetItemMergeInfo keep a number and a flag on the page item itself.
 */
#include "engine/state/pictures/PlacedPictureCache.h"

#include <cstring>
#include <new>

#include "Fixed16.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageList.h"
#include "IOwnerPageUtils.h"
#include "ISession.h"
#include "ITransform.h"
#include "InterfacePtr.h"
#include "links/AttachedData.h"
#include "engine/state/MergeStateView.h"
#include "memory/Pointers.h"

namespace {


bool Near(PMReal a, PMReal b) { return PMRealEqual(a, b); }

bool NearRect(const PMRect& a, const PMRect& b) {
    return Near(a.Left(), b.Left()) && Near(a.Top(), b.Top()) && Near(a.Right(), b.Right()) &&
           Near(a.Bottom(), b.Bottom());
}

bool NearValues(const PMReal* a, const PMReal* b) {
    for (int i = 0; i < 4; ++i)
        if (!Near(a[i], b[i])) return false;
    return true;
}

// An item without geometry gives a default rectangle, which looks like a measured one; a caller
// that must tell them apart tests the geometry itself, as MeasurePlacement does.
PMRect SpreadBounds(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    if (!geometry) return PMRect();
    return geometry->GetBBox(geometry->GetInnerToSpreadMatrix());
}

// The bounds of the page the frame lies on, in spread coordinates, and the
// page (may be null).
bool PageBounds(const UIDRef& frame, PMRect* bounds, UID* pageOut = nullptr) {
    InterfacePtr<IOwnerPageUtils> pages(GetExecutionContextSession(), IID_IOWNERPAGEUTILS);
    if (!pages) return false;
    const UID page = pages->GetOwnerPageUID(frame);
    // An item that lies on no page ends here, and the caller's bounds stay untouched.
    if (!page.IsValid()) return false;
    if (pageOut) *pageOut = page;
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(UIDRef(frame.GetDataBase(), page)));
    if (!geometry) return false;
    *bounds = geometry->GetBBox(geometry->GetInnerToSpreadMatrix());
    return true;
}

// The order is X scale, Y scale, rotation, skew. NearValues compares slot by slot, so stored and
// measured arrays must keep it. Without a transform the array is left as it was.
void TransformValues(const UIDRef& item, PMReal* values) {
    InterfacePtr<ITransform> transform(InstantiateAs<ITransform>(item));
    if (!transform) return;
    values[0] = transform->GetXScale();
    values[1] = transform->GetYScale();
    values[2] = transform->GetRotationAngle();
    values[3] = transform->GetSkewAngle();
}

UIDRef FirstChild(const UIDRef& frame) {
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(frame));
    if (!hierarchy || hierarchy->GetChildCount() < 1) return UIDRef::gNull;
    return UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0));
}

}  // namespace

namespace {
// Borrowed, not owned: null selects the fallback options.
PlacedPictureJobOptions* gJobOptions = nullptr;
}  // namespace

// Look the options up anew for each use, because the reference changes its target when a job sets
// or withdraws its own.
PlacedPictureJobOptions& PlacedPictureOptions() {
    static PlacedPictureJobOptions outsideJob;
    return gJobOptions ? *gJobOptions : outsideJob;
}

// The options must outlive their use here; pass null before they are destroyed.
void UseJobPlacedPictureOptions(PlacedPictureJobOptions* jobOptions) { gJobOptions = jobOptions; }

const PlacedPictureEntry* PlacedPictureList::At(int32_t index) const {
    if (index < 0 || index >= count_) return nullptr;
    return entries_ + index;
}

// Growing copies the entries into new memory and gives up the old only when all copies are made,
// so a failure there returns false with the list unchanged. The new entry is copied before the old
// memory goes, so it may even be an element of this list.
bool PlacedPictureList::push_back(const PlacedPictureEntry& entry) {
    if (entries_ && count_ < capacity_) {
        new (entries_ + count_) PlacedPictureEntry(entry);
        ++count_;
        return true;
    }
    // Starts at 8 at least, because 1 * 3 >> 1 is 1 again and the loop would not end. A full list
    // of 8 grows to 12, then 18.
    int32_t room = !entries_ || capacity_ < 4 ? 8 : capacity_;
    while (room < count_ + 1) room = room * 3 >> 1;
    auto* grown = static_cast<PlacedPictureEntry*>(
        ::operator new(sizeof(PlacedPictureEntry) * static_cast<std::size_t>(room), std::nothrow));
    if (!grown) return false;
    int32_t made = 0;
    try {
        for (; made < count_; ++made) new (grown + made) PlacedPictureEntry(entries_[made]);
        new (grown + made) PlacedPictureEntry(entry);
    } catch (...) {
        // The copies made so far go; the cache keeps what it had.
        for (int32_t i = 0; i < made; ++i) grown[i].~PlacedPictureEntry();
        ::operator delete(grown);
        return false;
    }
    // Release sets count_ to 0, so the count is saved first.
    const int32_t kept = count_;
    Release();
    entries_ = grown;
    capacity_ = room;
    count_ = kept + 1;
    return true;
}

// Destroys the entries but keeps their memory, so the next job fills the same room without
// allocating.
void PlacedPictureList::clear() {
    for (int32_t i = 0; i < count_; ++i) entries_[i].~PlacedPictureEntry();
    count_ = 0;
}

void PlacedPictureList::Release() {
    // The entries must be destroyed while their memory still exists.
    clear();
    ::operator delete(entries_);
    entries_ = nullptr;
    capacity_ = 0;
}

PlacedPictureList& PlacedPictureCache() {
    static PlacedPictureList cache;
    return cache;
}

// Indices from FindCachedPlacement mean nothing after this, since new entries are numbered from 0
// again.
void ClearPlacedPictureCache() { PlacedPictureCache().clear(); }

// The result holds four distances, not a rectangle. A frame from -5 to 105 across an area from 0
// to 100 gives 5 left and 5 right. Distances within the tolerance become 0, so rounding does not
// count as overhang.
PMRect OverhangBeyond(const PMRect& frame, const PMRect& area) {
    auto beyond = [](PMReal distance) { return distance > kPMRealTolerance ? distance : 0.0; };
    return PMRect(beyond(area.Left() - frame.Left()), beyond(area.Top() - frame.Top()),
                  beyond(frame.Right() - area.Right()), beyond(frame.Bottom() - area.Bottom()));
}

// The top left corner stays that of the page, and the two extensions of a direction are added up:
// 3 and 5 points on a page 100 wide give a width of 108.
PMRect ExtendedPageRect(const PMRect& page) {
    const PlacedPictureJobOptions& options = PlacedPictureOptions();
    const PMReal width = page.Width() + (Fixed16ToPMReal(options.pageExtendLeft) + Fixed16ToPMReal(options.pageExtendRight));
    const PMReal height = page.Height() + (Fixed16ToPMReal(options.pageExtendTop) + Fixed16ToPMReal(options.pageExtendBottom));
    return PMRect(page.Left(), page.Top(), page.Left() + width, page.Top() + height);
}

// The medium is centred on the page: 200 wide over a page from 0 to 100, it spans -50 to 150.
PMRect MediaRect(const PMRect& page) {
    const PlacedPictureJobOptions& options = PlacedPictureOptions();
    const PMReal width = Fixed16ToPMReal(options.mediaWidth);
    const PMReal height = Fixed16ToPMReal(options.mediaHeight);
    const PMPoint centre = page.GetCenter();
    return PMRect(centre.X() - width / 2, centre.Y() - height / 2, centre.X() + width / 2, centre.Y() + height / 2);
}

PMRect GetItemSpreadBounds(const UIDRef& item) { return SpreadBounds(item); }

// A frame on no page gives the same default rectangle as GetMediaOverhang does, so the result
// alone does not tell that case from a frame that fits.
PMRect GetPageOverhang(const UIDRef& frame) {
    PMRect page;
    if (!PageBounds(frame, &page)) return PMRect();
    return OverhangBeyond(SpreadBounds(frame), ExtendedPageRect(page));
}

PMRect GetMediaOverhang(const UIDRef& frame) {
    PMRect page;
    if (!PageBounds(frame, &page)) return PMRect();
    return OverhangBeyond(SpreadBounds(frame), MediaRect(page));
}

bool MeasurePlacement(const UIDRef& frame, PlacementGeometry* geometry) { return MeasurePlacement(frame, geometry, true); }

// Returns false only for a null result or a frame without geometry. A frame that lies on no page
// still succeeds, with the overhangs and page index at their defaults.
bool MeasurePlacement(const UIDRef& frame, PlacementGeometry* geometry, bool withPageIndex) {
    if (!geometry) return false;
    *geometry = PlacementGeometry{};
    InterfacePtr<IGeometry> frameGeometry(InstantiateAs<IGeometry>(frame));
    if (!frameGeometry) return false;
    geometry->frameBounds = SpreadBounds(frame);
    // One page lookup serves both overhangs and the page index: a lookup
    // runs for every picture an output run places.
    PMRect page;
    UID pageUID;
    if (PageBounds(frame, &page, &pageUID)) {
        geometry->pageOverhang = OverhangBeyond(geometry->frameBounds, ExtendedPageRect(page));
        geometry->mediaOverhang = OverhangBeyond(geometry->frameBounds, MediaRect(page));
        // The index is skipped when the caller matches by geometry, as IsPlacementEqual does not
        // read it then.
        if (withPageIndex) {
            InterfacePtr<IPageList> pages(
                InstantiateAs<IPageList>(UIDRef(frame.GetDataBase(), frame.GetDataBase()->GetRootUID())));
            geometry->pageIndex = pages ? pages->GetPageIndex(pageUID) : -1;
        }
    }
    if (frame.GetDataBase()) geometry->frameClass = frame.GetDataBase()->GetClass(frame.GetUID());
    TransformValues(frame, geometry->frameTransform);
    const UIDRef child = FirstChild(frame);
    if (child.GetUID().IsValid()) {
        geometry->imageClass = child.GetDataBase()->GetClass(child.GetUID());
        const PMRect bounds = SpreadBounds(child);
        // Left and Top become offsets from the frame, so a picture at 110 in a frame at 100 stores
        // 10; Right and Bottom stay in spread coordinates. IsPlacementEqual compares just the two
        // offsets.
        geometry->imageBounds = PMRect(bounds.Left() - geometry->frameBounds.Left(),
                                       bounds.Top() - geometry->frameBounds.Top(), bounds.Right(), bounds.Bottom());
        TransformValues(child, geometry->imageTransform);
    }
    return true;
}

// The page index is copied as measured, so a geometry measured without it carries the default into
// the entry.
PlacedPictureEntry MakePlacedPictureEntry(const PlacementGeometry& geometry, const PMString& path,
                                          int16_t picturePosition, int32_t pdfPage) {
    PlacedPictureEntry entry;
    entry.picturePosition = picturePosition;
    entry.pdfPage = pdfPage;
    entry.frameBounds = geometry.frameBounds;
    entry.pageOverhang = geometry.pageOverhang;
    entry.mediaOverhang = geometry.mediaOverhang;
    entry.path = path;
    entry.pageIndex = geometry.pageIndex;
    entry.frameClass = geometry.frameClass;
    // Source and target arrays must have the same length, as the size is taken from the target.
    std::memcpy(entry.frameTransform, geometry.frameTransform, sizeof entry.frameTransform);
    entry.imageClass = geometry.imageClass;
    entry.imageBounds = geometry.imageBounds;
    std::memcpy(entry.imageTransform, geometry.imageTransform, sizeof entry.imageTransform);
    return entry;
}

// File and PDF page must agree in both modes. With geometry matching, the frame's size, overhangs,
// class, transform and picture position decide, so an equal frame elsewhere can match. Without it,
// all four frame edges and the page index decide, and the picture position is ignored.
bool IsPlacementEqual(const PlacedPictureEntry& entry, const PlacementGeometry& frame, const PMString& path,
                      int16_t picturePosition, int32_t pdfPage) {
    if (!(entry.path == path) || entry.pdfPage != pdfPage) return false;
    if (PlacedPictureOptions().matchPlacementGeometry) {
        if (!Near(frame.frameBounds.Height(), entry.frameBounds.Height()) ||
            !Near(frame.frameBounds.Width(), entry.frameBounds.Width()))
            return false;
        if (!NearRect(frame.pageOverhang, entry.pageOverhang) || !NearRect(frame.mediaOverhang, entry.mediaOverhang))
            return false;
        if (frame.frameClass != entry.frameClass || !NearValues(frame.frameTransform, entry.frameTransform) ||
            picturePosition != entry.picturePosition)
            return false;
        if (picturePosition == 4) {
            // A picture placed as it stands: its own position in the frame counts too.
            if (frame.imageClass != entry.imageClass || !NearValues(frame.imageTransform, entry.imageTransform) ||
                !Near(frame.imageBounds.Top(), entry.imageBounds.Top()) ||
                !Near(frame.imageBounds.Left(), entry.imageBounds.Left()))
                return false;
        }
        return true;
    }
    if (!NearRect(frame.frameBounds, entry.frameBounds)) return false;
    const int32_t spreads = MergeStateView().spreadsPerRecord;
    // Reduces the page index to a place within one record, so that later records can match: with 3
    // spreads per record, index 7 becomes 1. A negative index, or a spread count that is not
    // positive, leaves it as it is.
    const int32_t index = spreads > 0 && frame.pageIndex >= 0 ? frame.pageIndex % spreads : frame.pageIndex;
    return index == entry.pageIndex;
}

int16_t IsCachedPlacementEqual(int32_t index, const UIDRef& frame, const PMString& path, int16_t picturePosition,
                               int32_t pdfPage) {
    const PlacedPictureEntry* entry = PlacedPictureCache().At(index);
    // Repeats the cheap part of IsPlacementEqual, which spares measuring the frame when the file
    // or PDF page already differs.
    if (!entry || !(entry->path == path) || entry->pdfPage != pdfPage) return 0;
    PlacementGeometry geometry;
    if (!MeasurePlacement(frame, &geometry, !PlacedPictureOptions().matchPlacementGeometry)) return 0;
    return IsPlacementEqual(*entry, geometry, path, picturePosition, pdfPage) ? 1 : 0;
}

// Returns 1 with the lowest matching index, or 0 with the index at -1. The index pointer may be
// null when only the answer matters.
int16_t FindCachedPlacement(const UIDRef& frame, const PMString& path, int16_t picturePosition, int32_t* index,
                            int32_t pdfPage) {
    if (index) *index = -1;
    // The frame is measured only when an entry places the same file: most
    // lookups of distinct pictures end here.
    const PlacedPictureList& cache = PlacedPictureCache();
    int32_t first = 0;
    while (first < cache.size() && (!(cache[first].path == path) || cache[first].pdfPage != pdfPage)) ++first;
    if (first == cache.size()) return 0;
    // Matching by geometry leaves the page out, and finding a page's index
    // walks the document's pages.
    PlacementGeometry geometry;
    if (!MeasurePlacement(frame, &geometry, !PlacedPictureOptions().matchPlacementGeometry)) return 0;
    // Starts at the first entry with the same file and PDF page; those before it are already ruled
    // out.
    for (int32_t i = first; i < cache.size(); ++i) {
        if (IsPlacementEqual(cache[i], geometry, path, picturePosition, pdfPage)) {
            if (index) *index = i;
            return 1;
        }
    }
    return 0;
}

// Stores the index in bytes 0 to 3 and the flag in bytes 4 to 7. GetItemMergeInfo reads the same
// layout, so the two must change together.
int16_t MarkCachedPlacement(const UIDRef& item, int32_t index, int32_t newFlag) {
    auto* block = static_cast<uint8_t*>(NewPtr(8));
    if (!block) return 0;
    std::memcpy(block, &index, 4);
    std::memcpy(block + 4, &newFlag, 4);
    return SetItemAttachedData(item, kItemLevel, kAttachedMergeInfo, block, 8, 0);
}

int16_t GetItemMergeInfo(const UIDRef& item, int32_t* first, int16_t* second) {
    void* block = nullptr;
    int32_t length = 0;
    if (!GetItemAttachedData(item, kItemLevel, kAttachedMergeInfo, &block, &length, 0) || !block) return 0;
    int16_t found = 0;
    // Six bytes are enough for the number and the 16-bit flag read here, so a block shorter than
    // the eight bytes written above is still accepted. With less, the outputs stay untouched and
    // the answer is 0.
    if (length >= 6) {
        int32_t number = 0;
        int16_t flag = 0;
        std::memcpy(&number, block, 4);
        std::memcpy(&flag, static_cast<uint8_t*>(block) + 4, 2);
        if (first) *first = number;
        if (second) *second = flag;
        found = 1;
    }
    // The block is released on both paths, whether or not it was long enough.
    DisposePtr(block);
    return found;
}
