// The SDK's snapshot facility over the renderer's raster snapshot.
#include "SnapshotUtils.h"

#include <algorithm>
#include <cmath>

#include "Snapshot.h"

// Joins the SDK's snapshot class to the renderer. The constructor does all the drawing; the pixels
// stay in this private struct, and the status decides whether a later TIFF export may write them.
struct SnapshotUtils::Raster {
    host::raster::RgbRaster rgb;
};

SnapshotUtils::SnapshotUtils(const UIDRef& spread, const PMRect& area, PMReal xScale, PMReal, PMReal desired,
                             PMReal minimum, PMReal, int32_t, bool, bool, bool, int32_t, PMReal, bool, bool)
    : raster_(std::make_unique<Raster>()) {
    // The larger of the two resolutions, scaled: desired 72 and minimum 144 at scale 0.5 give 72
    // ppi.
    const double ppi = std::max(double(desired), double(minimum)) * double(xScale);
    IDataBase* db = spread.GetDataBase();
    if (!db || !IsLiveDataBase(db) || !std::isfinite(ppi)) return;
    if (host::raster::RenderSnapshot(db, spread.GetUID(), area, ppi, &raster_->rgb, nullptr)) status_ = kSuccess;
}

SnapshotUtils::~SnapshotUtils() = default;

ErrorCode SnapshotUtils::GetStatus() const { return status_; }

ErrorCode SnapshotUtils::ExportImageToTIFF(MemoryWriteStream* stream) const {
    if (status_ != kSuccess || !stream) return kFailure;
    return host::raster::WriteBaselineTiff(raster_->rgb, stream) ? kSuccess : kFailure;
}
