/*
 * Turns a file on disk, or bytes already in memory, into the PlacedFileInfo that placement works
 * from: kind, page, crop code, box in points and fonts. ReadPlacedFile stamps the file, may answer
 * from a process-wide cache of pictures, and otherwise loads the whole file and detects its kind.
 * Host documents are then opened by path, while other kinds go through ReadPlacedBytes to the
 * reader for their kind. Results are built in a local and copied to the caller's info only on
 * success, so a failed read leaves that info untouched.
 */
#include "PlaceImport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "Database.h"
#include "DocumentFile.h"
#include "HostConstants.h"
#include "LayoutModel.h"
#include "PlaceReaders.h"
#include "PlacedContentImpl.h"
#include "WorkCaches.h"

namespace host::place {
namespace {

// The answer is always false, so a caller can give the reason and leave in one return statement; a
// null error just drops the reason.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// A page of a host document: its page count and page size.
bool ReadHostDocument(const std::string& path, const PageRequest& request, PlacedFileInfo* info, std::string* error) {
    Database db;
    std::string why;
    if (!docfile::Open(path, db, &why)) return Fail(error, why);
    const std::vector<UID> pages = layout::DocumentPages(&db);
    if (pages.empty()) return Fail(error, "the document has no pages");
    info->pageCount = static_cast<int32_t>(pages.size());
    // Requests count pages from 1, info->page from 0: with 5 pages, a request for 2 gives 1, for 9
    // gives 4 and for 0 gives 0. The empty check has to come first, since clamp needs an upper
    // bound that is not below the lower one.
    info->page = std::clamp<int32_t>(request.page - 1, 0, info->pageCount - 1);
    const PMRect box = layout::PathBox(&db, pages[std::size_t(info->page)]);
    info->box = PMRect(0, 0, box.Width(), box.Height());
    return true;
}

}  // namespace

// Host document pages share the PDF item's class, so code that must tell the two apart has to look
// at the stored kind.
ClassID PlacedItemClass(PlacedFileInfo::Kind kind) {
    switch (kind) {
        case PlacedFileInfo::kPNG:
        case PlacedFileInfo::kJPEG:
        case PlacedFileInfo::kTIFF: return kImageItemBoss;
        case PlacedFileInfo::kPDF:
        case PlacedFileInfo::kHostDocument: return kPDFItemBoss;
        case PlacedFileInfo::kEPS: return kEPSItemBoss;
        default: return kInvalidClass;
    }
}

bool ReadPlacedBytes(const std::vector<uint8_t>& data, const std::string& name, const PageRequest& request,
                     PlacedFileInfo* info, std::string* error) {
    PlacedFileInfo out;
    out.kind = DetectFileKind(data.data(), data.size(), name);
    out.cropCode = std::clamp(request.cropCode, 0, 7);
    out.transparentBackground = request.transparentBackground;
    PictureHeader picture;
    std::string why;
    switch (out.kind) {
        case PlacedFileInfo::kPNG:
        case PlacedFileInfo::kJPEG:
        case PlacedFileInfo::kTIFF: {
            const bool ok = out.kind == PlacedFileInfo::kPNG    ? ReadPngHeader(data.data(), data.size(), &picture, &why)
                            : out.kind == PlacedFileInfo::kJPEG ? ReadJpegHeader(data.data(), data.size(), &picture, &why)
                                                                : ReadTiffHeader(data.data(), data.size(), &picture, &why);
            if (!ok) return Fail(error, why);
            out.pixelWidth = picture.width;
            out.pixelHeight = picture.height;
            out.ppiX = picture.ppiX;
            out.ppiY = picture.ppiY;
            // Pixels become points at 72 to the inch, each axis by its own resolution: 600 pixels
            // at 300 ppi give 600 * 72 / 300 = 144 points. PictureHeader starts at 72 ppi, where
            // one pixel is one point.
            out.box = PMRect(0, 0, picture.width * 72.0 / picture.ppiX, picture.height * 72.0 / picture.ppiY);
            break;
        }
        case PlacedFileInfo::kPDF: {
            int32_t page = request.page - 1, count = 0;
            PdfPageBoxes boxes;
            // page goes in as the page asked for, from 0, and comes back as the page actually
            // read.
            if (!ReadPdfPages(data.data(), data.size(), &page, &count, &boxes, &why)) return Fail(error, why);
            out.page = page;
            out.pageCount = count;
            out.box = ChoosePdfBox(boxes, out.cropCode);
            out.fonts = boxes.fonts;
            break;
        }
        case PlacedFileInfo::kEPS: {
            // A file without box comments still places, with an empty box.
            ReadEpsBox(data.data(), data.size(), &out.box);
            ReadEpsFonts(data.data(), data.size(), &out.fonts);
            break;
        }
        case PlacedFileInfo::kText: break;
        // Only bytes are at hand here, and a host document is opened by path; ReadPlacedFile
        // therefore branches off before calling this.
        case PlacedFileInfo::kHostDocument: return Fail(error, "a document is read from its file");
        default: return Fail(error, "the file is damaged or of no kind that can be placed");
    }
    *info = out;
    return true;
}

namespace {

// What was read from picture files, by path, size, date and the page asked
// for: a job that places the same few pictures record after record reads
// each once, and a file saved anew (another date or size) is read again.
using PictureKey = std::tuple<std::string, int64_t, int64_t, int32_t, int32_t, bool>;
std::map<PictureKey, PlacedFileInfo>& ReadPictures() {
    static std::map<PictureKey, PlacedFileInfo> read;
    return read;
}
constexpr std::size_t kReadPicturesKept = 256;

bool IsPicture(PlacedFileInfo::Kind kind) {
    return kind == PlacedFileInfo::kPNG || kind == PlacedFileInfo::kJPEG || kind == PlacedFileInfo::kTIFF;
}

}  // namespace

bool ReadPlacedFile(const std::string& path, const PageRequest& request, PlacedFileInfo* info,
                    std::vector<uint8_t>* bytes, std::string* error) {
    // The stamp is taken before the bytes are read, so if the file is saved in between, the result
    // is filed under the old stamp and a later lookup with the new one misses.
    const FileStamp stamp = StampOf(path);
    if (stamp.size < 0) return Fail(error, "the file \"" + path + "\" is missing or is not a regular file");
    // A caller that wants the bytes needs the file itself, so it bypasses the cache both for
    // lookup and for storing.
    const bool cached = !bytes && SessionWorkCaches().pictures;
    const PictureKey key(path, stamp.size, stamp.time, request.page, request.cropCode, request.transparentBackground);
    if (cached) {
        if (auto found = ReadPictures().find(key); found != ReadPictures().end()) {
            *info = found->second;
            return true;
        }
    }
    // The limit is checked before the buffer is allocated, which keeps the allocation at 1 GiB or
    // less.
    if (stamp.size > kMaxPlacedFileSize) return Fail(error, "the file \"" + path + "\" is too large to place");
    std::vector<uint8_t> data(static_cast<std::size_t>(stamp.size));
    std::ifstream in(path, std::ios::binary);
    // The buffer has the stamped size, so a file that has become shorter since then fails here
    // instead of leaving a partly filled buffer.
    if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        return Fail(error, "the file \"" + path + "\" cannot be read");
    }
    const std::string name = std::filesystem::path(path).filename().string();
    PlacedFileInfo out;
    std::string why;
    if (DetectFileKind(data.data(), data.size(), name) == PlacedFileInfo::kHostDocument) {
        out.kind = PlacedFileInfo::kHostDocument;
        out.cropCode = std::clamp(request.cropCode, 0, 7);
        out.transparentBackground = request.transparentBackground;
        if (!ReadHostDocument(path, request, &out, &why)) return Fail(error, "\"" + path + "\": " + why);
    } else if (!ReadPlacedBytes(data, name, request, &out, &why)) {
        return Fail(error, "\"" + path + "\": " + why);
    }
    out.fileSize = stamp.size;
    out.fileTime = stamp.time;
    if (cached && IsPicture(out.kind)) {
        // At 256 entries the whole cache is dropped, with no order of age kept; pictures still in
        // use are read once more and stored again.
        if (ReadPictures().size() >= kReadPicturesKept) ReadPictures().clear();
        ReadPictures().emplace(key, out);
    }
    *info = out;
    if (bytes) *bytes = std::move(data);
    return true;
}

}  // namespace host::place
