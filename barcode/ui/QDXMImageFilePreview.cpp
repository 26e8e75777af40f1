// The image preview widget: a drawn panel that shows the picture file it is
// given, read through the host's import providers and scaled into the
// widget, or a red diagonal line when no provider reads it.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DVHostedWidgetView.h"
#include "GraphicsPort.h"
#include "HostConstants.h"
#include "IControlView.h"
#include "IDFile.h"
#include "IImageReader.h"
#include "IImportProvider.h"
#include "IImportStream.h"
#include "IServiceRegistry.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "ISession.h"
#include "ui/QDXMAuxDialogs.h"

namespace {

// Keeps the scaled pixels between draws. SetFile only stores the file; the next Draw notices the
// new path and reads it, and lastRead_ records which file the buffer belongs to.
class QDXMImageFilePreview : public DVHostedWidgetView {
public:
    using DVHostedWidgetView::DVHostedWidgetView;

    void SetFile(const IDFile& file) { file_ = file; }

    void Draw(const WidgetDrawContext& context) override {
        GraphicsPort* port = context.port;
        if (!port) return;
        const PMReal w = context.frame.Width(), h = context.frame.Height();
        bool failed = false;
        // An unchanged path draws from the buffer without reading again. A failed read leaves
        // lastRead_ as it was, so the next draw tries the file once more.
        if (file_.GetPath() != lastRead_.GetPath()) failed = !ReadFile(int32_t(w), int32_t(h));
        port->Save();
        // An empty buffer also covers the time before any file is set: both paths are then equal,
        // nothing is read, and the red line is shown.
        if (failed || pixels_.empty()) {
            const PortColor back = InterfaceColor(3);
            FillPreviewRect(port, w, h, back);
            const PortColor red = PortColor::RGB(1, 0, 0);
            PortStroke line;
            line.weight = 2;
            // The ends are inset by 2, the weight of the line, to keep the stroke within the
            // widget.
            port->MoveTo(PMPoint(2, h - 2));
            port->LineTo(PMPoint(w - 2, 2));
            port->PaintPath(nullptr, &red, &line);
        } else {
            const PortColor back = InterfaceColor(0);
            FillPreviewRect(port, w, h, back);
            port->DrawPixels(pixels_.data(), pixelWidth_, pixelHeight_, PMPoint(w / 2, h / 2));
        }
        port->Restore();
    }

private:
    static void FillPreviewRect(GraphicsPort* port, PMReal w, PMReal h, const PortColor& color) {
        port->MoveTo(PMPoint(0, 0));
        port->LineTo(PMPoint(w, 0));
        port->LineTo(PMPoint(w, h));
        port->LineTo(PMPoint(0, h));
        port->ClosePath();
        port->PaintPath(&color, nullptr, nullptr);
    }

    // The first provider that can import the whole file and offers a
    // picture reader draws it into the buffer; none is a failed read.
    bool ReadFile(int32_t w, int32_t h) {
        // A widget without area has no buffer to fill, so this counts as a failed read.
        if (w <= 0 || h <= 0) return false;
        std::unique_ptr<IImportStream> stream = NewFileImportStream(file_);
        InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
        if (!stream || !registry) return false;
        for (int32_t i = 0; i < registry->GetProviderCount(kImportProviderService); ++i) {
            InterfacePtr<IImportProvider> provider(
                static_cast<IImportProvider*>(registry->QueryProvider(kImportProviderService, i, IID_IIMPORTPROVIDER)));
            InterfacePtr<IImageReader> reader(provider, IID_IIMAGEREADER);
            // A provider without a picture reader, or one that answers anything but 2 for this
            // stream, is passed over.
            if (!reader || provider->CanImportThisStream(stream.get()) != 2) continue;
            if (w != pixelWidth_ || h != pixelHeight_ || pixels_.empty()) {
                // Three bytes are kept for each pixel, so a widget of 100 by 80 needs 24000 bytes.
                pixels_.assign(std::size_t(w) * std::size_t(h) * 3, 0);
                pixelWidth_ = w;
                pixelHeight_ = h;
            }
            const PortColor back = InterfaceColor(0);
            // The mean of the three colour parts, scaled to a byte: parts of 0.9, 0.9 and 0.6 add
            // up to 2.4 and give 204.
            const auto grey = uint8_t(std::lround((back.v[0] + back.v[1] + back.v[2]) * 255 / 3));
            // Filled before the read, so that pixels the reader leaves alone show the background
            // and not the previous picture.
            pixels_.assign(pixels_.size(), grey);
            // A provider that accepted the stream but cannot draw it ends the search; later
            // providers are not asked.
            if (!reader->ReadScaledImage(stream.get(), w, h, pixels_.data())) return false;
            lastRead_ = file_;
            return true;
        }
        return false;
    }

    IDFile file_;
    IDFile lastRead_;
    std::vector<uint8_t> pixels_;
    int32_t pixelWidth_ = 0, pixelHeight_ = 0;
};

}  // namespace

void SetQDXMImageFilePreviewFile(IControlView* widget, const IDFile& file) {
    InterfacePtr<IHostedWidgetView> view(widget, IID_IHOSTEDWIDGETVIEW);
    // A null result of the cast, as for a widget of another class, makes the call do nothing.
    if (auto* preview = dynamic_cast<QDXMImageFilePreview*>(view.get())) preview->SetFile(file);
}

REGISTER_IMPLEMENTATION(QDXMImageFilePreview, 0x169B13);
