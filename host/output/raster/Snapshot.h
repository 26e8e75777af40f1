// Snapshots: an area of a spread drawn by the page renderer's walk into an
// RGB raster through its cairo port (CairoPort), and the raster as a
// baseline TIFF.
//
// The area is in spread coordinates; at `ppi` (72: one pixel per point) the
// raster is ceil(width * ppi / 72) by ceil(height * ppi / 72) pixels on
// white. What the snapshot honours of the host's snapshot options: the
// bounds, the resolution, no alpha, no grey (always RGB). The session's
// draw-event handlers get the four events of each item, without the output
// flag (a snapshot is a preview), and may keep items or their data out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HostExport.h"
#include "IDataBase.h"
#include "MemoryStreams.h"
#include "PMRect.h"

namespace host::raster {

// Rasters larger than this many pixels are refused.
inline constexpr int64_t kMaxSnapshotPixels = int64_t(1) << 27;

struct RgbRaster {
    int32_t width = 0, height = 0;
    double ppi = 72;
    std::vector<uint8_t> rgb;  // rows top to bottom, three bytes a pixel
};

HOST_API bool RenderSnapshot(IDataBase* db, UID spread, const PMRect& area, double ppi, RgbRaster* out,
                             std::string* error);
// Uncompressed RGB, one strip, the resolution in pixels per inch.
HOST_API bool WriteBaselineTiff(const RgbRaster& raster, MemoryWriteStream* stream);

}  // namespace host::raster
