// IconHandler: an icon of a plug-in's resources ("icons" in its resource
// files, a PNG picture embedded with them), held as 24-bit RGB pixels and
// drawn at its own pixel size.
//
// SetRsrc loads icon `rsrcID` of the plug-in `pluginID`; the two flags and
// the two scale values are kept as given (the host has one picture per
// icon). A missing icon or a picture that cannot be read leaves the handler
// unloaded, and Draw then draws nothing. Draw maps the icon's pixel space
// (origin at its top-left corner, y down) through `matrix` into the port's
// current space and draws the pixels centred on where the icon's centre
// lands; a transparent pixel takes the window background (interface colour
// 0).
#pragma once

#include <cstdint>
#include <vector>

#include "GraphicsPort.h"
#include "HostExport.h"
#include "IDs.h"
#include "PMMatrix.h"

class HOST_API IconHandler {
public:
    bool SetRsrc(PluginID pluginID, RsrcID rsrcID, bool flag1, bool flag2, PMReal scale1, PMReal scale2);
    bool IsLoaded() const { return width_ > 0; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    RsrcID GetRsrcID() const { return id_; }
    const std::vector<uint8_t>& GetPixels() const { return rgb_; }
    void Draw(GraphicsPort* port, const PMMatrix& matrix, int32_t flags) const;

private:
    RsrcID id_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> rgb_;
};
