// SnapshotUtils: a snapshot of an area of a spread, drawn as the page
// renderer draws it, exported as a baseline TIFF (uncompressed RGB, the
// resolution in pixels per inch). Made on the caller's stack for one
// snapshot; main thread only.
//
// Contract:
// - The area is in spread coordinates. The raster is ceil(width * s * r /
//   72) by ceil(height * s * r / 72) pixels, s the scale and r the desired
//   resolution (the minimum resolution when that is higher), on white.
// - Of the drawing options only the area, the scales and the resolutions
//   are honoured: no extension of the area, no grey, no alpha, and the
//   drawing flags, transparency mode and the trailing values are kept but
//   do not change the picture.
// - GetStatus: 0 when the snapshot was drawn; kFailure for an area that is
//   empty, not finite or too large, a spread that does not exist, or a
//   drawing error. ExportImageToTIFF then writes nothing and answers it.
// - ExportImageToTIFF appends the TIFF to the stream, which grows as
//   needed: a snapshot of any size is written whole.
#pragma once

#include <cstdint>
#include <memory>

#include "GlobalErrorCode.h"
#include "HostExport.h"
#include "MemoryStreams.h"
#include "PMRect.h"
#include "PMReal.h"
#include "UIDRef.h"

class HOST_API SnapshotUtils {
public:
    SnapshotUtils(const UIDRef& spread, const PMRect& area, PMReal xScale, PMReal yScale, PMReal desiredResolution,
                  PMReal minimumResolution, PMReal extend, int32_t drawFlags, bool fullResolutionGraphics,
                  bool drawGray, bool addAlpha, int32_t transparencyMode, PMReal value, bool flagA, bool flagB);
    ~SnapshotUtils();
    SnapshotUtils(const SnapshotUtils&) = delete;
    SnapshotUtils& operator=(const SnapshotUtils&) = delete;

    ErrorCode GetStatus() const;
    ErrorCode ExportImageToTIFF(MemoryWriteStream* stream) const;

private:
    struct Raster;
    std::unique_ptr<Raster> raster_;
    ErrorCode status_ = kFailure;
};
