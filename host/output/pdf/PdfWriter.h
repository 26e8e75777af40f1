// PdfWriter: our own streaming PDF writer.
//
// A writer is opened on a file (or, for tests, on a memory buffer) and takes
// pages one at a time: BeginPage with the page's boxes, drawing into
// Content(), EndPage. Each page's content stream and page object are written
// when the page ends; images are written the first time they are used.
// Only the cross-reference entries (5 bytes an object), the open nodes of
// the page tree (written as they fill) and the keys of the shared resources
// (fonts, images, forms) stay in memory, so memory grows by a few bytes a
// page and no more. Close
// writes the fonts (each face subset to the glyphs of the whole file, with
// its ToUnicode map), the rest of the page tree, the document information
// dictionary and the cross-reference section.
//
// Size: what every page repeats costs the most in a long file, so the small
// objects (page dictionaries, page tree, document-part nodes, catalogue,
// information dictionary) are packed into compressed object streams and
// indexed by a compressed cross-reference stream (PDF 1.5), each distinct
// resource dictionary is written once and shared by the pages and forms
// that use it, and a page names only the boxes that differ from their
// defaults (its MediaBox and TrimBox always).
//
// Contract:
// - The writer never asks a document anything: callers draw what a page is
//   at the moment they render it.
// - Coordinates given to the writer are PDF user space (points, y up).
// - A form (BeginForm .. EndForm) may be written between pages or inside a
//   page; while it is open, Content() is the form's. Its ID places it on any
//   later page or form, any number of times, as one object.
// - Every failure (a file that cannot be written, a font that cannot be
//   read) is kept: Ok() turns false and Error() says why; Close answers it.
//   A writer destroyed without Close leaves no file behind.
// - One thread.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FontFace.h"
#include "HostExport.h"
#include "PMRect.h"

namespace host::pdf {

class PdfSink;
class PdfFontSet;
class PdfImageSet;
class PlacedPdfSet;

// A page's boxes in PDF user space. Crop defaults to the media box.
struct PageBoxes {
    PMRect media;
    PMRect bleed;
    PMRect trim;
    PMRect crop;
};

// The print standard a file claims. PDF/VT-1 builds on PDF/X-4: both take
// XMP metadata, a trailer ID, an output intent with its ICC profile, RGB as
// ICCBased, a transparency group on pages that blend, and no CropBox inside
// the MediaBox; PDF/VT-1 also says so in its metadata (the document-part
// tree is the caller's).
enum class PdfStandard : int32_t { kNone = 0, kPdfX4 = 1, kPdfVT1 = 2 };

// The CMYK output profile of the output intent when none is named, and the
// profile RGB without its own is taken to be in: both from Ghostscript's
// colour profiles, which the setup installs.
inline constexpr const char* kDefaultOutputProfile = "/usr/share/color/icc/ghostscript/ps_cmyk.icc";
inline constexpr const char* kDefaultRgbProfile = "/usr/share/color/icc/ghostscript/srgb.icc";

// The largest page side in default user units (points) a reader must take;
// larger pages are written at a /UserUnit, or refused under a standard.
inline constexpr double kLargestPageSide = 14400;

// A list that grows in blocks of a fixed size: what a long file keeps per
// object or per page grows without the copies, and the moment of twice its
// size, of a vector that doubles.
template <typename T>
class BlockList {
public:
    void push_back(T value) {
        if ((size_ & kMask) == 0) blocks_.push_back(std::make_unique<T[]>(kMask + 1));
        blocks_.back()[size_ & kMask] = value;
        ++size_;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t index) { return blocks_[index >> kShift][index & kMask]; }
    const T& operator[](std::size_t index) const { return blocks_[index >> kShift][index & kMask]; }
    T& back() { return (*this)[size_ - 1]; }

private:
    static constexpr std::size_t kShift = 12, kMask = (std::size_t(1) << kShift) - 1;
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

struct WriterOptions {
    PdfStandard standard = PdfStandard::kNone;
    std::string outputProfile;  // under a standard; empty: kDefaultOutputProfile
    bool compress = true;   // Flate-compress content streams
    // Small objects in object streams with a cross-reference stream (PDF
    // 1.5 on, which PDF/X-4 and PDF/VT allow); off, a classic
    // cross-reference table and every object on its own, for readers that
    // take no object streams. That alone does not make a PDF 1.4 file: the
    // header stays 1.7, and fonts may still be OpenType programs (1.6).
    bool objectStreams = true;
    bool fixedDate = false; // a fixed creation date, for output that tests compare
    std::string title;      // UTF-8; the document's name
    std::string producer = "Corvane layout host";
};

// What a content stream refers to: resources are named by kind and index
// (/F3, /Im2, /Fm7), the same name for the same resource on every page.
class HOST_API PdfContent {
public:
    std::string& Ops() { return ops_; }
    const std::string& Ops() const { return ops_; }
    void UseFont(int32_t index);
    void UseImage(int32_t index);
    void UseForm(int32_t index);
    void UseColorSpace(int32_t index);
    // The content blends (a soft-masked image, a transparent form).
    void UseTransparency() { transparent_ = true; }
    bool Transparent() const { return transparent_; }
    void Clear();

    const std::vector<int32_t>& Fonts() const { return fonts_; }
    const std::vector<int32_t>& Images() const { return images_; }
    const std::vector<int32_t>& Forms() const { return forms_; }
    const std::vector<int32_t>& ColorSpaces() const { return colorSpaces_; }

private:
    std::string ops_;
    std::vector<int32_t> fonts_, images_, forms_, colorSpaces_;
    bool transparent_ = false;
};

class HOST_API PdfWriter {
public:
    static std::unique_ptr<PdfWriter> OpenFile(const std::string& path, const WriterOptions& options,
                                               std::string* error);
    static std::unique_ptr<PdfWriter> OpenMemory(std::string* buffer, const WriterOptions& options);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    bool BeginPage(const PageBoxes& boxes);
    bool EndPage();
    bool InPage() const { return inPage_; }
    int32_t PageCount() const { return pageCount_; }
    // The object number of page `index` (0-based) while its dictionary is
    // kept, or of the page ended last; 0 otherwise (the writer keeps no
    // list of its pages).
    int32_t PageObject(int32_t index) const;

    // The content being drawn: the open form's, else the open page's; null
    // when neither is open.
    PdfContent* Content();

    // A form XObject with `bbox` (its own space); answers its ID (> 0) at
    // EndForm, 0 on failure.
    bool BeginForm(const PMRect& bbox);
    int32_t EndForm();
    // Ends the open form without keeping it (its object is written as null).
    bool DropForm();
    // Makes object `object`, a form XObject written through the object
    // layer (an imported page), a form; answers its ID.
    int32_t AddForm(int32_t object);
    // Draws form `id` into the current content with `a b c d e f` as cm.
    bool PlaceForm(int32_t id, const double matrix[6]);

    // Shared resources; indexes name them in content streams.
    PdfFontSet& Fonts() { return *fonts_; }
    PdfImageSet& Images() { return *images_; }
    PlacedPdfSet& PlacedPages() { return *placed_; }
    bool Compress() const { return options_.compress; }
    // A spot colour as a Separation colour space with its CMYK alternate
    // (0..1), written once per name; its resource name is /CS<index>.
    int32_t UseSeparation(const std::string& name, const double cmyk[4]);

    // The standard the file claims (kNone: plain PDF).
    PdfStandard Standard() const { return options_.standard; }
    bool UnderStandard() const { return options_.standard != PdfStandard::kNone; }
    // The ICCBased RGB colour space of content without a profile of its
    // own, as resource /CS<index>; 0 (and a failure) when the profile cannot
    // be read.
    int32_t RgbColorSpace();
    // The object of an [/ICCBased ...] colour space for `profile` (the ICC
    // bytes of a picture, written once per distinct profile); empty
    // `profile`: the default RGB profile's. 0 when the profile is unusable
    // for `components` colour components.
    int32_t IccColorSpaceObject(const std::string& profile, int32_t components);
    // Counters of what the writer holds in memory (for the checks of the
    // export road): page dictionaries kept until Close.
    std::size_t KeptPageDictionaries() const;

    // Keeps each page's dictionary until Close (from the next page on), so
    // entries can still be added to it: the document-part back-references
    // of pages whose part is known only later. Costs the dictionary's few
    // bytes per page.
    void KeepPageDictionaries() { keepPages_ = true; }
    // Adds `entries` ("/Key value ...") to kept page `index` (0-based);
    // false when that page's dictionary is not kept.
    bool AddPageEntries(int32_t index, std::string_view entries);
    // Writes kept page `index` now, as it stands, and forgets it: the
    // caller has added all it had to add.
    void WriteKeptPage(int32_t index);
    // Adds `entries` to the catalogue.
    void AddCatalogEntries(std::string_view entries) { catalogExtra_.append(entries); }

    bool Close(std::string* error);
    bool Ok() const { return error_.empty(); }
    // What was written otherwise than given (a spot name cut short).
    const std::vector<std::string>& Warnings() const { return warnings_; }
    void AddWarning(const std::string& warning) { warnings_.push_back(warning); }
    const std::string& Error() const { return error_; }
    void Fail(const std::string& message);

    // ---- the object layer the resource sets write through -------------
    int32_t ReserveObject();
    // Starts object `id` ("id 0 obj"); Write appends to it; EndObject ends.
    void BeginObject(int32_t id);
    void Write(std::string_view bytes);
    void EndObject();
    // A whole stream object: `dict` holds the dictionary's entries without
    // /Length and /Filter; `flate` compresses the data first.
    void WriteStream(int32_t id, std::string_view dict, std::string_view data, bool flate);
    // A whole object that is no stream (`text` its value): packed into an
    // object stream when those are on, else written on its own. Never for
    // an object whose number a stream's /Length refers to.
    void WriteObject(int32_t id, std::string_view text);
    // The count of objects so far (for the benchmark's checks).
    int32_t ObjectCount() const { return static_cast<int32_t>(entries_.size()); }
    // The compression states made so far: one per writer, whatever the
    // count of streams (for the checks that pages cost no fresh memory).
    int32_t DeflateStatesMade() const;

private:
    class Deflater;

    PdfWriter(std::unique_ptr<PdfSink> sink, const WriterOptions& options);
    // `data` deflated (zlib format) for a /FlateDecode stream, in a buffer
    // the next stream reuses.
    std::string_view Deflated(std::string_view data);
    void WriteResources(const PdfContent& content, std::string* out);
    // The object of the shared resource dictionary `dict` ("<< ... >>"),
    // written once; 0 once too many distinct ones were seen (then `dict`
    // is written in place).
    int32_t SharedResources(const std::string& dict);
    std::string CreationDate() const;
    std::string FileIdentifier() const;
    void WriteStandardEntries(std::string* catalog, std::string* info);
    bool PageTooLarge(const PageBoxes& boxes, double* unit);
    void FlushObjectStream();
    // The open node of each level of the page tree, the pages' own first:
    // its object, its kids as written ("n 0 R ..."), their count and the
    // pages below it.
    struct TreeNode {
        int32_t object = 0;
        std::string list;
        int64_t count = 0;
        int32_t kids = 0;
    };
    void AddTreeKid(std::size_t level, int32_t kid, int64_t count);
    void WriteTreeNode(const TreeNode& node, int32_t parent);
    void CloseTreeNode(std::size_t level);
    int32_t WritePageTree();
    void WriteXrefTable();
    void WriteXrefStream();

    // Where each object is, 5 bytes an object in blocks (PdfWriter.cpp
    // packs and unpacks the entries): its offset in the file, or its object
    // stream and its index there; 0: free.
    class ObjectTable {
    public:
        void Add() {
            if ((size_ & kMask) == 0) blocks_.push_back(std::make_unique<uint8_t[]>(5 * (kMask + 1)));  // zeroed
            ++size_;
        }
        std::size_t size() const { return size_; }
        uint64_t Get(std::size_t index) const {
            const uint8_t* at = &blocks_[index >> kShift][5 * (index & kMask)];
            uint64_t entry = 0;
            for (int k = 0; k < 5; ++k) entry |= uint64_t(at[k]) << (8 * k);
            return entry;
        }
        void Set(std::size_t index, uint64_t entry) {
            uint8_t* at = &blocks_[index >> kShift][5 * (index & kMask)];
            for (int k = 0; k < 5; ++k) at[k] = uint8_t(entry >> (8 * k));
        }

    private:
        static constexpr std::size_t kShift = 12, kMask = (std::size_t(1) << kShift) - 1;
        std::vector<std::unique_ptr<uint8_t[]>> blocks_;
        std::size_t size_ = 0;
    };
    struct Form {
        int32_t object = 0;
        PMRect bbox;
        PdfContent content;
    };

    std::unique_ptr<PdfSink> sink_;
    WriterOptions options_;
    std::unique_ptr<PdfFontSet> fonts_;
    std::unique_ptr<PdfImageSet> images_;
    std::unique_ptr<PlacedPdfSet> placed_;
    std::unique_ptr<Deflater> deflater_;
    std::string deflated_;           // the last stream deflated
    ObjectTable entries_;            // by object number - 1
    // The object stream being filled: its objects' numbers and offsets
    // ("n offset ..."), their text, their count.
    std::string packedIndex_, packedBody_;
    std::vector<int32_t> packedObjects_;
    std::map<std::string, int32_t> sharedResources_;  // dictionary -> object
    int32_t pageCount_ = 0, lastPage_ = 0;  // the pages ended, the object of the last
    std::vector<TreeNode> tree_;     // by level
    struct KeptPage {
        int32_t object = 0;
        std::string dict;
    };
    std::map<int32_t, KeptPage> keptPages_;  // by page index, while kept
    bool keepPages_ = false;
    std::string catalogExtra_;
    std::vector<int32_t> formObjects_;  // by form ID - 1
    std::map<std::string, int32_t> separations_;  // name -> index
    std::vector<int32_t> colorSpaceObjects_;      // by index - 1
    std::vector<char> formTransparent_;           // by form ID - 1
    std::map<std::string, int32_t> iccSpaces_;    // profile bytes -> colour space object
    int32_t rgbSpace_ = 0;                        // resource index, 0: not yet
    std::time_t created_ = 0;
    mutable std::string fileId_;  // the trailer's /ID, made once
    std::vector<Form> openForms_;
    PdfContent page_;
    PageBoxes boxes_;
    bool inPage_ = false;
    bool closed_ = false;
    std::string error_;
    std::vector<std::string> warnings_;
    int32_t catalog_ = 0, pageTree_ = 0, info_ = 0;
};

}  // namespace host::pdf
