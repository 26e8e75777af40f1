/*
 * Turns a PNG from a plug-in's embedded resources into opaque RGB pixels and paints them on a
 * port. SetRsrc finds the file name through the driver's views, decodes the bytes and blends
 * transparency into the interface background. Draw relies on the size and pixels that a successful
 * SetRsrc leaves behind.
 */
#include "IconHandler.h"

#include <cmath>
#include <string>

#include "HostSession.h"
#include "PngImage.h"
#include "UIDriver.h"

namespace {

// The bytes of `path` among the embedded resources of `plugIn`; false when
// it has none.
bool ResourceBytes(PluginID plugIn, const std::string& path, std::string* out) {
    host::HostSession* session = host::HostSession::Current();
    if (!session) return false;
    for (const host::LoadedPlugIn& p : session->PlugIns()) {
        if (p.prefix != plugIn) continue;
        for (std::size_t i = 0; i < p.resourceCount; ++i)
            if (p.resources[i].path && path == p.resources[i].path) {
                out->assign(p.resources[i].data, p.resources[i].size);
                return true;
            }
    }
    return false;
}

}  // namespace

bool IconHandler::SetRsrc(PluginID pluginID, RsrcID rsrcID, bool, bool, PMReal, PMReal) {
    id_ = rsrcID;
    // Emptied first, so a failed load leaves no icon rather than the previous one.
    width_ = height_ = 0;
    rgb_.clear();
    host::ui::IUIDriver* driver = host::ui::Driver();
    const std::string* file = driver ? driver->Views().FindIconFile(pluginID, rsrcID) : nullptr;
    std::string bytes;
    if (!file || !ResourceBytes(pluginID, *file, &bytes)) return false;
    host::pdf::DecodedImage image;
    std::string error;
    if (!host::pdf::DecodePng(bytes, &image, &error) || image.width <= 0 || image.height <= 0 ||
        (image.components != 1 && image.components != 3))
        return false;
    const PortColor back = InterfaceColor(0);
    const std::size_t n = std::size_t(image.width) * std::size_t(image.height);
    rgb_.resize(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        // Alpha that does not have one byte per pixel is ignored, and the pixel counts as opaque.
        const double a = image.alpha.size() == n ? uint8_t(image.alpha[i]) / 255.0 : 1.0;
        for (int c = 0; c < 3; ++c) {
            // A one-component image repeats its grey value in all three channels.
            const uint8_t v = uint8_t(image.pixels[i * std::size_t(image.components) + (image.components == 3 ? c : 0)]);
            // Value 200 with alpha 128 over a background of 1.0 gives 100.4 + 127 = 227.4, stored
            // as 227.
            rgb_[i * 3 + std::size_t(c)] = uint8_t(std::lround(v * a + back.v[c] * 255 * (1 - a)));
        }
    }
    width_ = image.width;
    height_ = image.height;
    return true;
}

void IconHandler::Draw(GraphicsPort* port, const PMMatrix& matrix, int32_t) const {
    if (!port || !IsLoaded()) return;
    port->DrawPixels(rgb_.data(), width_, height_, matrix.TransformPoint(PMPoint(width_ / 2.0, height_ / 2.0)));
}
