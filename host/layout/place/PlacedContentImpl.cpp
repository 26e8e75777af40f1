/*
 * Keeps what an import learned about a placed file, stores it with the document and answers the
 * interfaces that expose it. PlacedContentImpl owns the data; the PDF attributes and the font list
 * hold nothing themselves and ask for IPlacedContent at each call, so they follow a SetInfo at
 * once. ReadWrite serves both reading and writing, which makes its order of calls the stored
 * format.
 */
#include "PlacedContentImpl.h"

#include <filesystem>
#include <system_error>

#include "IPlacedFonts.h"
#include "InterfacePtr.h"
#include "LayoutImplSupport.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host::place {

using namespace layout::stored;

namespace {
// The same 1 GiB as kMaxPlacedFileSize, so the bytes of a file that may be placed also fit when
// embedded. ReadWrite checks it on reading only.
constexpr uint32_t kMaxEmbeddedBytes = 1u << 30;

void XferRect(IPMStream* s, PMRect& r) {
    PMReal v[4] = {r.Left(), r.Top(), r.Right(), r.Bottom()};
    for (PMReal& x : v) XferFinite(s, x);
    if (s->IsReading()) r = PMRect(v[0], v[1], v[2], v[3]);
}
}  // namespace

// Size and time are filled only when both could be read, so any failure gives the default stamp
// with size -1. The time is a raw tick count of the file clock, fit for comparing with other
// stamps and not for showing as a date.
FileStamp StampOf(const std::string& path) {
    std::error_code ec;
    FileStamp stamp;
    if (!std::filesystem::is_regular_file(path, ec)) return stamp;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return stamp;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return stamp;
    stamp.size = static_cast<int64_t>(size);
    stamp.time = static_cast<int64_t>(time.time_since_epoch().count());
    return stamp;
}

uint64_t PlacedContentImpl::GetLinkStamp() const {
    // The stored generation (bumped by every update and relink) and what
    // the import saw of the file.
    uint64_t h = 1469598103934665603ull;
    // All eight bytes go in, lowest first: 258 is mixed as 2, 1 and six zeros. Since each step
    // builds on the last, the order of the three calls below is part of the result.
    auto mix = [&h](uint64_t v) {
        for (int i = 0; i < 8; ++i, v >>= 8) h = (h ^ (v & 0xFF)) * 1099511628211ull;
    };
    mix(generation_);
    mix(static_cast<uint64_t>(info_.fileSize));
    mix(static_cast<uint64_t>(info_.fileTime));
    return h;
}

// The whole record is replaced, importA, importB and fonts included, so a caller that wants to
// keep some of it must copy those values over first.
void PlacedContentImpl::SetInfo(const PlacedFileInfo& info) {
    PreDirty(this);
    info_ = info;
}

void PlacedContentImpl::SetEmbedded(bool embedded, std::vector<uint8_t> bytes) {
    PreDirty(this);
    embedded_ = embedded;
    // Bytes handed in with embedded false are dropped, so an item that is not embedded holds none.
    bytes_ = embedded ? std::move(bytes) : std::vector<uint8_t>();
}

// Changes the link stamp even when the file's size and date are the same as before.
void PlacedContentImpl::NextGeneration() {
    PreDirty(this);
    ++generation_;
}

void PlacedContentImpl::SetFittingValue(int32_t value) { Change(this, fitting_, value); }

void PlacedContentImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    int32_t kind = info_.kind;
    s->XferInt32(kind);
    // The number is checked while still a plain integer, before the cast, so a stored value
    // outside the enum fails the stream and never reaches info_.kind.
    if (s->IsReading() && (kind < PlacedFileInfo::kUnknown || kind > PlacedFileInfo::kText)) return FailStream(s);
    info_.kind = PlacedFileInfo::Kind(kind);
    XferRect(s, info_.box);
    s->XferInt32(info_.pixelWidth);
    s->XferInt32(info_.pixelHeight);
    XferFinite(s, info_.ppiX);
    XferFinite(s, info_.ppiY);
    s->XferInt32(info_.pageCount);
    s->XferInt32(info_.page);
    s->XferInt32(info_.cropCode);
    s->XferBool(info_.transparentBackground);
    s->XferInt64(info_.fileSize);
    s->XferInt64(info_.fileTime);
    uint32_t fonts = static_cast<uint32_t>(info_.fonts.size());
    if (!XferCount(s, fonts, 4)) return;
    // Sizing the list here lets the one loop below serve both ways: it writes the names there are,
    // or fills the empty ones just made.
    if (s->IsReading()) info_.fonts.assign(fonts, std::string());
    for (std::string& name : info_.fonts) {
        uint32_t length = static_cast<uint32_t>(name.size());
        if (!XferCount(s, length, 1)) return;
        if (s->IsReading()) name.assign(length, '\0');
        if (length > 0) s->XferBytes(name.data(), length);
    }
    s->XferInt32(info_.importA);
    s->XferInt32(info_.importB);
    s->XferUInt32(generation_);
    s->XferInt32(fitting_);
    bool present = embedded_;
    XferOptionalBlock(s, present, bytes_);
    if (s->IsReading()) {
        embedded_ = present;
        if (bytes_.size() > kMaxEmbeddedBytes) FailStream(s);
    }
}

PlacedFileInfo PDFAttributesImpl::Info() const {
    InterfacePtr<IPlacedContent> content(this, IID_IPLACEDCONTENT);
    // An object without IPlacedContent gives a default record, so the getters below need no check
    // of their own.
    return content ? content->GetInfo() : PlacedFileInfo();
}
int32_t PDFAttributesImpl::GetPageIndex() const { return Info().page; }
int32_t PDFAttributesImpl::GetPageCount() const { return Info().pageCount; }
int32_t PDFAttributesImpl::GetCropCode() const { return Info().cropCode; }
bool PDFAttributesImpl::GetTransparentBackground() const { return Info().transparentBackground; }

namespace {

class PlacedFontsImpl : public CPMUnknown<IPlacedFonts> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetFontCount() const override { return static_cast<int32_t>(Fonts().size()); }
    PMString GetNthFontName(int32_t n) const override {
        // Fonts() returns a new copy at each call; holding one makes the range check and the
        // access use the same list. An index out of range gives an empty string.
        const std::vector<std::string> fonts = Fonts();
        return n >= 0 && n < int32_t(fonts.size()) ? PMString(fonts[std::size_t(n)].c_str(), PMString::kNoTranslate)
                                                   : PMString();
    }

private:
    std::vector<std::string> Fonts() const {
        InterfacePtr<IPlacedContent> content(this, IID_IPLACEDCONTENT);
        return content ? content->GetInfo().fonts : std::vector<std::string>();
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(PlacedFontsImpl, kPlacedFontsImpl.Get());
// Only this class is registered as persistent, as the other two have no state to store.
REGISTER_PERSISTENT_IMPLEMENTATION(PlacedContentImpl, kPlacedContentImpl.Get());
REGISTER_IMPLEMENTATION(PDFAttributesImpl, kPDFAttributesImpl.Get());

}  // namespace host::place
