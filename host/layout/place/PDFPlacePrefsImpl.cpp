// The PDF place preferences of the session workspace.
#include "CPMUnknown.h"
#include "IPDFPlacePrefs.h"
#include "LayoutImplSupport.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host::place {
namespace {

using namespace layout::stored;

// Holds the page, crop code and background choice for placing PDFs and stores them with their
// owner. Set and ReadWrite both keep the crop code between kCropContent and kCropAllContent, so
// the getters can return the fields unchecked.
class PDFPlacePrefsImpl : public CPMUnknown<IPDFPlacePrefs> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetPage() const override { return page_; }
    int32_t GetCropCode() const override { return crop_; }
    bool GetTransparentBackground() const override { return transparent_; }
    bool Set(int32_t page, int32_t cropCode, bool transparentBackground) override {
        if (cropCode < kCropContent || cropCode > kCropAllContent) return false;
        // Equal values succeed without PreDirty, so setting the same preferences again marks
        // nothing as changed.
        if (page == page_ && cropCode == crop_ && transparentBackground == transparent_) return true;
        PreDirty(this);
        page_ = page;
        crop_ = cropCode;
        transparent_ = transparentBackground;
        return true;
    }
    // One sequence serves reading and writing, so the order of the fields is the stored format.
    // The crop range is tested only on reading, since Set has already checked what gets written.
    void ReadWrite(IPMStream* s, ImplementationID) {
        if (!XferVersion(s, kVersion)) return;
        s->XferInt32(page_);
        s->XferInt32(crop_);
        s->XferBool(transparent_);
        if (s->IsReading() && (crop_ < kCropContent || crop_ > kCropAllContent)) FailStream(s);
    }

private:
    int32_t page_ = 1;
    int32_t crop_ = kCropCrop;
    bool transparent_ = false;
};

REGISTER_PERSISTENT_IMPLEMENTATION(PDFPlacePrefsImpl, kPDFPlacePrefsImpl.Get());

}  // namespace
}  // namespace host::place
