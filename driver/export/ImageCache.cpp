/*
 * Decides for each drawn picture whether its data goes into the PostScript stream or a form stored
 * earlier is executed instead. WriteImageCacheStep has DescribeCachedImage build a candidate from
 * link path, stamp, placement and frame, looks it up in the one shared ImageCache, and writes
 * either an execute line with a stub EPS or a line that opens a new numbered form. Its answer
 * tells the caller whether to leave the data out, and openForm tells whether a form still has to
 * be closed. EexecEncryptHex stands apart and shares no state with the cache.
 */
#include "ImageCache.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverState.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILinkManager.h"
#include "ILinkResource.h"
#include "ITransform.h"
#include "InterfacePtr.h"
#include "PostScriptInsertion.h"
#include "PostScriptStream.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "strings/PStrCopy.h"

namespace {

// An absolute difference, not a relative one: 100 and 100.000000001 match, 100 and 100.001 do not.
// A NaN matches nothing, itself included, so it can only cost an extra form.
constexpr double kTolerance = 1e-8;

bool Near(double a, double b) { return std::fabs(a - b) <= kTolerance; }

ImageCacheRect FromPMRect(const PMRect& r) {
    return ImageCacheRect{static_cast<double>(r.Top()), static_cast<double>(r.Left()),
                          static_cast<double>(r.Bottom()), static_cast<double>(r.Right())};
}

// An item without geometry gives an all-zero box rather than a failure, so callers go on with
// width and height 0.
ImageCacheRect PasteboardBounds(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    if (!geometry) return {};
    return FromPMRect(geometry->TransformInnerRectToPasteboard(geometry->GetPathBoundingBox()));
}

// Reads the first link only. Without one the path is empty and *stamp keeps the value it had.
std::string LinkPath(const UIDRef& item, uint64_t* stamp) {
    InterfacePtr<ILinkManager> links(InstantiateAs<ILinkManager>(item));
    InterfacePtr<ILinkResource> link(links && links->GetLinkCount() > 0 ? links->QueryNthLink(0) : nullptr);
    if (!link) return {};
    if (stamp) *stamp = link->GetStamp();
    return link->GetLongName().GetUTF8String();
}

// Pre-rendered frames (Pruvo answers 574 with 0) carry no placement of
// their own: their content is Pruvo's EPS.
bool IsPrerenderedFrame(const UIDRef& frame) {
    // The record holds the addresses of ref and path, so both must stay alive until the send
    // returns.
    ModuleArgsRecord args{};
    UIDRef ref = frame;
    // Starts as null so that the free below does nothing when no path is handed back.
    char* path = nullptr;
    args.param[0] = &ref;
    args.param[1] = &path;
    ModuleReplyRecord reply{};
    reply.senderCode = kDriverBuild.moduleCode;
    ModuleCallBlock block{kModulePresetNotHandled, 574, &reply, &args};
    const int32_t sent = GetDriverSender()(kCodePruvo, &block);
    std::free(path);
    // An absent Pruvo leaves the preset result: no frame is its.
    return sent == 0 && block.result == 0 && reply.status == 0;
}

// std::to_chars ignores the locale, so 595.5 is written with a point even where the system uses a
// decimal comma, which PostScript could not read as a number.
void AppendDecimal(std::string& out, double value, char (&buffer)[32]) {
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc()) out.append(buffer, end);
    else out += '0';
}

void NoPathAlert() {
    // Through the driver's route: logged, shown only to a user at the job.
    PStr255 text;
    CopyCStrToPStr(text, "KVTOptPSAddImageToCache: could not get file path for picture");
    ShowDriverAlert(text, kDriverAlertOK, AlertJob());
}

}  // namespace

// Folds A to Z only, by byte value. Bytes of multi-byte UTF-8 characters pass unchanged and the
// result does not depend on the locale.
bool IsPlotwispPath(const std::string& path) {
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return lower.find("plotwisp") != std::string::npos;
}

bool IsPlotwispItem(const UIDRef& item) { return IsPlotwispPath(LinkPath(item, nullptr)); }

// The path is tested before anything else, so kNoPath wins even when the placement could not be
// computed either. Each early return leaves *out untouched.
CachedImage DescribeCachedImage(const UIDRef& graphic, ImageCacheEntry* out) {
    ImageCacheEntry e;
    e.imagePath = LinkPath(graphic, &e.linkStamp);
    if (e.imagePath.empty()) return CachedImage::kNoPath;
    const ImageCacheRect bounds = PasteboardBounds(graphic);
    e.width = bounds.Width();
    e.height = bounds.Height();
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(graphic));
    if (!hierarchy || !graphic.GetDataBase()) return CachedImage::kNoPlacement;
    const UIDRef frame(graphic.GetDataBase(), hierarchy->GetParentUID());
    e.frameRect = PasteboardBounds(frame);
    InterfacePtr<ITransform> frameTransform(InstantiateAs<ITransform>(frame));
    if (frameTransform) {
        e.frameTransform[0] = frameTransform->GetXScale();
        e.frameTransform[1] = frameTransform->GetYScale();
    }
    // For a pre-rendered frame the content class, content box and placement keep their zeros, so
    // two such entries are told apart by path, link stamp and frame alone.
    if (!IsPrerenderedFrame(frame)) {
        InterfacePtr<IHierarchy> frameHierarchy(InstantiateAs<IHierarchy>(frame));
        if (!frameHierarchy || frameHierarchy->GetChildCount() == 0) return CachedImage::kNoPlacement;
        const UIDRef child(frame.GetDataBase(), frameHierarchy->GetChildUID(0));
        InterfacePtr<ITransform> transform(InstantiateAs<ITransform>(child));
        if (!transform) return CachedImage::kNoPlacement;
        e.contentClass = static_cast<int32_t>(child.GetDataBase()->GetClass(child.GetUID()).Get());
        const ImageCacheRect content = PasteboardBounds(child);
        // Taking off the frame's corner makes the box independent of the position on the page:
        // content at left 110 in a frame at 100, and content at 310 in a frame at 300, both give
        // 10.
        e.contentRect = ImageCacheRect{content.top - e.frameRect.top, content.left - e.frameRect.left,
                                       content.bottom - e.frameRect.top, content.right - e.frameRect.left};
        e.placement[0] = transform->GetXScale();
        e.placement[1] = transform->GetYScale();
        e.placement[2] = transform->GetRotationAngle();
        e.placement[3] = transform->GetSkewAngle();
    }
    if (out) *out = e;
    return CachedImage::kDescribed;
}

// The frame counts by size and scale, not by position, so the same picture matches wherever its
// frame stands. Form number, page index and the graphic's own width and height are not compared.
// Two empty paths do not match.
bool ImageCacheEntriesMatch(const ImageCacheEntry& a, const ImageCacheEntry& b) {
    if (a.imagePath.empty() || a.imagePath != b.imagePath) return false;
    // The content's whole box, not only its corner: here a picture's size
    // in its frame is its box, and a form drawn at one size must not stand
    // for another.
    if (a.contentClass != b.contentClass || !Near(a.contentRect.top, b.contentRect.top) ||
        !Near(a.contentRect.left, b.contentRect.left) || !Near(a.contentRect.Width(), b.contentRect.Width()) ||
        !Near(a.contentRect.Height(), b.contentRect.Height()))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!Near(a.placement[i], b.placement[i])) return false;
    return Near(a.frameTransform[0], b.frameTransform[0]) && Near(a.frameTransform[1], b.frameTransform[1]) &&
           Near(a.frameRect.Height(), b.frameRect.Height()) && Near(a.frameRect.Width(), b.frameRect.Width()) &&
           a.linkStamp == b.linkStamp;
}

// The pointer leads into the vector, so a later Add or Reset can invalidate it. Use it before
// changing the cache.
const ImageCacheEntry* ImageCache::Find(const ImageCacheEntry& candidate) const {
    for (const ImageCacheEntry& entry : entries_)
        if (ImageCacheEntriesMatch(entry, candidate)) return &entry;
    return nullptr;
}

// Entries and counter must restart together. If old entries stayed, they would name numbers that
// new pictures are about to take, as the next form is 1 again.
void ImageCache::Reset() {
    entries_.clear();
    formCounter_ = 0;
}

ImageCache& GetImageCache() {
    static ImageCache cache;
    return cache;
}

namespace {

// A 200 by 100.5 picture gives the line "%%BoundingBox: 0 0 200 100.5".
void AppendImageCacheStubEPS(std::string& out, double width, double height) {
    char number[32];
    out += "%%BeginDocument\n%!PS-Adobe-3.0 EPSF-3.0\n%%Title: KVT Image Cache\n%%BoundingBox: 0 0 ";
    AppendDecimal(out, width, number);
    out += ' ';
    AppendDecimal(out, height, number);
    out += "\n%%DocumentProcessColors: Cyan Magenta Yellow Black\n%%DocumentData: Clean7Bit\n"
           "%%MarksAllSeparations: true\n%%EndComments\n0 0 moveto\n%%EOF\n%%EndDocument\n";
}

}  // namespace

std::string ImageCacheStubEPS(double width, double height) {
    std::string out;
    AppendImageCacheStubEPS(out, width, height);
    return out;
}

// On an omitted page only the opening and closing block text is written, the answer stays 1 and
// openForm is not touched. A hit also answers 1; a miss or a missing path answers 0, so that the
// host sends the data.
int32_t WriteImageCacheStep(const UIDRef& graphic, bool pagePrinted, PostScriptStream* port, bool* openForm) {
    // One buffer for the text of every cached picture of the print.
    static std::string text;
    // Assigning drops the previous picture's text but normally keeps the buffer's capacity.
    text.assign(CacheBlock(true));
    int32_t answer = 1;
    if (pagePrinted) {
        ImageCache& cache = GetImageCache();
        ImageCacheEntry candidate;
        const CachedImage described = DescribeCachedImage(graphic, &candidate);
        const bool describable = described == CachedImage::kDescribed;
        char number[16];
        if (described == CachedImage::kNoPath) {
            NoPathAlert();
            // Drawn as it stands: an entry without a path would match
            // unrelated images.
            answer = 0;
        } else if (const ImageCacheEntry* found = describable ? cache.Find(candidate) : nullptr) {
            // No form is opened on a hit, so the end-shape step must find the flag down and write
            // no end of data.
            if (openForm) *openForm = false;
            std::snprintf(number, sizeof number, "%04u", found->formNumber);
            text += number;
            text += " KVT:ExecImageCache\n";
            AppendImageCacheStubEPS(text, found->width, found->height);
        } else {
            // The number must be set before Add, which stores a copy. With two forms used, the
            // next miss writes "0003 KVT:CacheAndExecImageForm". A picture without a placement
            // takes a number too, so its form cannot overwrite another's, but it gets no entry to
            // be found by.
            candidate.formNumber = cache.NextForm();
            if (describable) cache.Add(candidate);
            if (openForm) *openForm = true;
            std::snprintf(number, sizeof number, "%04u", candidate.formNumber);
            text += number;
            text += " KVT:CacheAndExecImageForm\n";
            answer = 0;
        }
    }
    text += CacheBlock(false);
    port->Write(text);
    return answer;
}

// Each cipher byte feeds the key for the next one, so the text must be encrypted in one call and
// in order. With the start key 55665 (hex D971) a zero byte becomes D9; the key then turns into
// 54849 (hex D641), and a second zero byte becomes D6.
std::string EexecEncryptHex(const std::string& plain) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    uint16_t r = 55665;
    std::string out;
    out.reserve(plain.size() * 2 + plain.size() / 32 + 2);
    int column = 0;
    for (const char ch : plain) {
        const uint8_t cipher = static_cast<uint8_t>(static_cast<uint8_t>(ch) ^ (r >> 8));
        // The unsigned factor keeps the product from overflowing a signed int; the cast then keeps
        // the low 16 bits, as the cipher requires.
        r = static_cast<uint16_t>((cipher + r) * 52845u + 22719u);
        out += kDigits[cipher >> 4];
        out += kDigits[cipher & 15];
        if (++column == 32) {
            out += '\n';
            column = 0;
        }
    }
    // Ends an unfinished line only: 32 bytes give one line, 33 give two, and empty input gives an
    // empty string.
    if (column != 0) out += '\n';
    return out;
}
