#include "PdfWriter.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

#include <zlib.h>

#include "IccProfiles.h"
#include "PdfFontSet.h"
#include "PdfImageSet.h"
#include "PdfNumbers.h"
#include "PdfSink.h"
#include "PlacedPdfSet.h"

namespace host::pdf {

namespace {

void AddUnique(std::vector<int32_t>* list, int32_t index) {
    if (std::find(list->begin(), list->end(), index) == list->end()) list->push_back(index);
}

void AppendRect(std::string* out, const PMRect& r) {
    out->push_back('[');
    AppendNumber(out, r.Left());
    out->push_back(' ');
    AppendNumber(out, r.Top());
    out->push_back(' ');
    AppendNumber(out, r.Right());
    out->push_back(' ');
    AppendNumber(out, r.Bottom());
    out->push_back(']');
}

void AppendRef(std::string* out, int32_t object) {
    AppendInteger(out, object);
    out->append(" 0 R");
}

// An object stream holds at most this many objects, or about this many
// bytes of them: small enough that a reader unpacks one quickly, large
// enough that the repeated page dictionaries compress well together.
constexpr std::size_t kObjectsPerStream = 200;
constexpr std::size_t kBytesPerStream = 1u << 17;
// Distinct resource dictionaries shared before the rest are written in
// place, so that memory stays bounded whatever the pages use.
constexpr std::size_t kSharedResourcesLimit = 1024;
// Kids of one page-tree node: a reader finds a page in a few small steps.
constexpr std::size_t kPagesPerNode = 32;

// Big-endian `value` in `width` bytes.
void AppendField(std::string* out, uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An object's entry in the object table, 40 bits: its offset in the file
// shifted up one bit, or its object stream (31 bits) and its index there
// (8 bits) above a 1.
constexpr uint64_t kLargestXrefOffset = uint64_t(1) << 39;
static_assert(kObjectsPerStream <= 256, "an object's index in its stream takes 8 bits");
uint64_t XrefInFile(uint64_t offset) { return offset << 1; }
uint64_t XrefInStream(int32_t stream, int32_t index) {
    return uint64_t(uint32_t(stream) & 0x7FFFFFFFu) << 9 | uint64_t(uint32_t(index) & 0xFFu) << 1 | 1;
}
bool XrefPacked(uint64_t e) { return (e & 1) != 0; }
uint64_t XrefOffsetOf(uint64_t e) { return e >> 1; }
uint64_t XrefStreamOf(uint64_t e) { return e >> 9; }
uint64_t XrefIndexOf(uint64_t e) { return (e >> 1) & 0xFFu; }

int BytesFor(uint64_t value) {
    int n = 1;
    while (n < 8 && (value >> (8 * n)) != 0) ++n;
    return n;
}

}  // namespace

void PdfContent::UseFont(int32_t index) { AddUnique(&fonts_, index); }
void PdfContent::UseImage(int32_t index) { AddUnique(&images_, index); }
void PdfContent::UseForm(int32_t index) { AddUnique(&forms_, index); }
void PdfContent::UseColorSpace(int32_t index) { AddUnique(&colorSpaces_, index); }
void PdfContent::Clear() {
    transparent_ = false;
    colorSpaces_.clear();
    ops_.clear();
    fonts_.clear();
    images_.clear();
    forms_.clear();
}

// One zlib state for every stream of a writer: a state is about 260 KB,
// which the allocator hands back to the system when it is freed, so a
// state made per stream faults its pages in afresh for every page.
// deflateReset starts each stream as a new state would, so the bytes are
// those of a one-shot compress.
class PdfWriter::Deflater {
public:
    ~Deflater() {
        if (ready_) deflateEnd(&z_);
    }

    // `data` deflated (zlib format) into `out`; false on a zlib fault.
    bool Deflate(std::string_view data, std::string* out) {
        if (!ready_) {
            z_ = z_stream{};
            if (deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
            ready_ = true;
            ++statesMade_;
        } else if (deflateReset(&z_) != Z_OK) {
            return false;
        }
        out->resize(deflateBound(&z_, uLong(data.size())));
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z_.avail_in = uInt(data.size());
        z_.next_out = reinterpret_cast<Bytef*>(out->data());
        z_.avail_out = uInt(out->size());
        if (deflate(&z_, Z_FINISH) != Z_STREAM_END) return false;
        out->resize(z_.total_out);
        return true;
    }

    int32_t StatesMade() const { return statesMade_; }

private:
    z_stream z_{};
    bool ready_ = false;
    int32_t statesMade_ = 0;
};

std::unique_ptr<PdfWriter> PdfWriter::OpenFile(const std::string& path, const WriterOptions& options,
                                               std::string* error) {
    std::unique_ptr<PdfSink> sink = PdfSink::ToFile(path, error);
    if (!sink) return nullptr;
    return std::unique_ptr<PdfWriter>(new PdfWriter(std::move(sink), options));
}

std::unique_ptr<PdfWriter> PdfWriter::OpenMemory(std::string* buffer, const WriterOptions& options) {
    return std::unique_ptr<PdfWriter>(new PdfWriter(PdfSink::ToMemory(buffer), options));
}

PdfWriter::PdfWriter(std::unique_ptr<PdfSink> sink, const WriterOptions& options)
    : sink_(std::move(sink)),
      options_(options),
      fonts_(std::make_unique<PdfFontSet>(*this)),
      images_(std::make_unique<PdfImageSet>(*this)),
      placed_(std::make_unique<PlacedPdfSet>(*this)),
      deflater_(std::make_unique<Deflater>()) {
    // A binary comment line, so that transfer programs treat the file as
    // binary. The print standards are built on PDF 1.6.
    sink_->Write(UnderStandard() ? "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n" : "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    catalog_ = ReserveObject();
    pageTree_ = ReserveObject();
    tree_.push_back(TreeNode{pageTree_, std::string(), 0, 0});
    info_ = ReserveObject();
    // One moment for every date the file states, so that they agree.
    created_ = options_.fixedDate ? std::time_t(946684800) : std::time(nullptr);
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
}

int32_t PdfWriter::ReserveObject() {
    entries_.Add();  // free until written
    return static_cast<int32_t>(entries_.size());
}

void PdfWriter::BeginObject(int32_t id) {
    if (id < 1 || std::size_t(id) > entries_.size()) {
        Fail("an object was written that was never reserved");
        return;
    }
    if (sink_->Offset() >= kLargestXrefOffset) {
        Fail("the file has grown past 512 GB");
        return;
    }
    entries_.Set(std::size_t(id - 1), XrefInFile(sink_->Offset()));
    std::string head;
    AppendInteger(&head, id);
    head.append(" 0 obj\n");
    sink_->Write(head);
}

void PdfWriter::Write(std::string_view bytes) { sink_->Write(bytes); }

void PdfWriter::EndObject() { sink_->Write("\nendobj\n"); }

void PdfWriter::WriteObject(int32_t id, std::string_view text) {
    if (id < 1 || std::size_t(id) > entries_.size()) {
        Fail("an object was written that was never reserved");
        return;
    }
    if (!options_.objectStreams) {
        BeginObject(id);
        Write(text);
        EndObject();
        return;
    }
    AppendInteger(&packedIndex_, id);
    packedIndex_.push_back(' ');
    AppendInteger(&packedIndex_, int64_t(packedBody_.size()));
    packedIndex_.push_back(' ');
    packedBody_.append(text);
    packedBody_.push_back('\n');
    packedObjects_.push_back(id);
    if (packedObjects_.size() >= kObjectsPerStream || packedBody_.size() >= kBytesPerStream) FlushObjectStream();
}

void PdfWriter::FlushObjectStream() {
    if (packedObjects_.empty()) return;
    const int32_t stream = ReserveObject();
    for (std::size_t i = 0; i < packedObjects_.size(); ++i)
        entries_.Set(std::size_t(packedObjects_[i] - 1), XrefInStream(stream, static_cast<int32_t>(i)));
    std::string dict = " /Type /ObjStm /N ";
    AppendInteger(&dict, int64_t(packedObjects_.size()));
    dict.append(" /First ");
    AppendInteger(&dict, int64_t(packedIndex_.size()));
    packedIndex_.append(packedBody_);
    WriteStream(stream, dict, packedIndex_, options_.compress);
    packedIndex_.clear();
    packedBody_.clear();
    packedObjects_.clear();
}

int32_t PdfWriter::SharedResources(const std::string& dict) {
    if (auto found = sharedResources_.find(dict); found != sharedResources_.end()) return found->second;
    if (sharedResources_.size() >= kSharedResourcesLimit) return 0;
    const int32_t object = ReserveObject();
    WriteObject(object, dict);
    sharedResources_.emplace(dict, object);
    return object;
}

int32_t PdfWriter::DeflateStatesMade() const { return deflater_->StatesMade(); }

std::string_view PdfWriter::Deflated(std::string_view data) {
    if (!deflater_->Deflate(data, &deflated_)) {
        Fail("a stream could not be compressed");
        deflated_.clear();
    }
    return deflated_;
}

void PdfWriter::WriteStream(int32_t id, std::string_view dict, std::string_view data, bool flate) {
    const std::string_view body = flate ? Deflated(data) : data;
    // Every page has a stream of its own: its framing is kept short.
    std::string head = "<<";
    head.append(dict);
    if (flate) head.append("/Filter/FlateDecode");
    head.append("/Length ");
    AppendInteger(&head, int64_t(body.size()));
    head.append(">>stream\n");
    BeginObject(id);
    Write(head);
    Write(body);
    Write("\nendstream");
    EndObject();
    // The buffer is kept for the next stream, within reason after a huge one.
    if (deflated_.capacity() > (1u << 22)) std::string().swap(deflated_);
}

PdfContent* PdfWriter::Content() {
    if (!openForms_.empty()) return &openForms_.back().content;
    return inPage_ ? &page_ : nullptr;
}

bool PdfWriter::BeginPage(const PageBoxes& boxes) {
    if (closed_ || inPage_ || !openForms_.empty()) {
        Fail("a page was begun while another page or a form was open");
        return false;
    }
    inPage_ = true;
    boxes_ = boxes;
    page_.Clear();
    return true;
}

void PdfWriter::WriteResources(const PdfContent& content, std::string* into) {
    std::string text = "<<";
    std::string* out = &text;
    if (!content.Fonts().empty()) {
        out->append(" /Font <<");
        for (int32_t f : content.Fonts()) {
            out->append(" /F");
            AppendInteger(out, f);
            out->push_back(' ');
            AppendRef(out, fonts_->ObjectOf(f));
        }
        out->append(" >>");
    }
    if (!content.ColorSpaces().empty()) {
        out->append(" /ColorSpace <<");
        for (int32_t c : content.ColorSpaces()) {
            out->append(" /CS");
            AppendInteger(out, c);
            out->push_back(' ');
            AppendRef(out, colorSpaceObjects_.at(std::size_t(c - 1)));
        }
        out->append(" >>");
    }
    if (!content.Images().empty() || !content.Forms().empty()) {
        out->append(" /XObject <<");
        for (int32_t i : content.Images()) {
            out->append(" /Im");
            AppendInteger(out, i);
            out->push_back(' ');
            AppendRef(out, images_->ObjectOf(i));
        }
        for (int32_t f : content.Forms()) {
            out->append(" /Fm");
            AppendInteger(out, f);
            out->push_back(' ');
            AppendRef(out, formObjects_.at(std::size_t(f - 1)));
        }
        out->append(" >>");
    }
    out->append(" >>");
    into->append(" /Resources ");
    if (const int32_t shared = SharedResources(text))
        AppendRef(into, shared);
    else
        into->append(text);
}

bool PdfWriter::EndPage() {
    if (!inPage_ || !openForms_.empty()) {
        Fail("a page was ended that was not open, or with a form open");
        return false;
    }
    inPage_ = false;
    double unit = 1;
    if (PageTooLarge(boxes_, &unit)) return false;
    if (unit != 1) {
        // The page at a larger unit: boxes and drawing scaled down by it.
        const double s = 1 / unit;
        for (PMRect* r : {&boxes_.media, &boxes_.bleed, &boxes_.trim, &boxes_.crop})
            if (!r->IsEmpty()) *r = PMRect(r->Left() * s, r->Top() * s, r->Right() * s, r->Bottom() * s);
        std::string scale;
        AppendNumber(&scale, s, 6);
        scale = scale + " 0 0 " + scale + " 0 0 cm\n";
        page_.Ops().insert(0, scale);
    }
    // Under a standard the crop box is the media box: the bleed stays
    // visible to the print workflow, which trims by the TrimBox.
    if (UnderStandard()) boxes_.crop = boxes_.media;
    const int32_t contents = ReserveObject();
    WriteStream(contents, "", page_.Ops(), options_.compress);
    const int32_t page = ReserveObject();
    // Pages hang from nodes of at most kPagesPerNode kids: the first node
    // is the page tree's own object, which stays the root of a short file.
    if (tree_.front().kids == int32_t(kPagesPerNode)) CloseTreeNode(0);
    std::string dict = "<< /Type /Page /Parent ";
    AppendRef(&dict, tree_.front().object);
    AddTreeKid(0, page, 1);
    // The crop box defaults to the media box and the bleed box to the crop
    // box: each is named only when it differs, as written. Print workflows
    // look for the trim box on every page, so it is always there.
    std::string media, crop, bleed, trim;
    AppendRect(&media, boxes_.media);
    AppendRect(&crop, boxes_.crop.IsEmpty() ? boxes_.media : boxes_.crop);
    AppendRect(&bleed, boxes_.bleed.IsEmpty() ? boxes_.media : boxes_.bleed);
    AppendRect(&trim, boxes_.trim.IsEmpty() ? boxes_.media : boxes_.trim);
    dict.append(" /MediaBox ");
    dict.append(media);
    if (crop != media) {
        dict.append(" /CropBox ");
        dict.append(crop);
    }
    if (bleed != crop) {
        dict.append(" /BleedBox ");
        dict.append(bleed);
    }
    dict.append(" /TrimBox ");
    dict.append(trim);
    if (unit != 1) {
        dict.append(" /UserUnit ");
        AppendNumber(&dict, unit, 6);
    }
    bool blends = page_.Transparent();
    for (int32_t i : page_.Images()) blends = blends || images_->SoftMasked(i);
    for (int32_t f : page_.Forms()) blends = blends || formTransparent_.at(std::size_t(f - 1));
    if (blends && UnderStandard()) dict.append(" /Group << /Type /Group /S /Transparency /CS /DeviceCMYK >>");
    WriteResources(page_, &dict);
    dict.append(" /Contents ");
    AppendRef(&dict, contents);
    lastPage_ = page;
    if (keepPages_) {
        keptPages_[pageCount_] = KeptPage{page, std::move(dict)};
    } else {
        dict.append(" >>");
        WriteObject(page, dict);
    }
    ++pageCount_;
    page_.Clear();
    // Keep the page buffer's capacity within reason after a huge page.
    if (page_.Ops().capacity() > (1u << 22)) page_.Ops().shrink_to_fit();
    if (sink_->Failed()) Fail(sink_->Error());
    return !sink_->Failed();
}

bool PdfWriter::AddPageEntries(int32_t index, std::string_view entries) {
    const auto kept = keptPages_.find(index);
    if (kept == keptPages_.end()) return false;
    std::string& dict = kept->second.dict;
    dict.push_back(' ');
    dict.append(entries);
    return true;
}

void PdfWriter::WriteKeptPage(int32_t index) {
    const auto kept = keptPages_.find(index);
    if (kept == keptPages_.end()) return;
    kept->second.dict.append(" >>");
    WriteObject(kept->second.object, kept->second.dict);
    keptPages_.erase(kept);
}

int32_t PdfWriter::PageObject(int32_t index) const {
    if (const auto kept = keptPages_.find(index); kept != keptPages_.end()) return kept->second.object;
    return index == pageCount_ - 1 ? lastPage_ : 0;
}

bool PdfWriter::BeginForm(const PMRect& bbox) {
    if (closed_) return false;
    // Its number is taken when it is kept: a dropped form leaves no object.
    Form form;
    form.bbox = bbox;
    openForms_.push_back(std::move(form));
    return true;
}

int32_t PdfWriter::EndForm() {
    if (openForms_.empty()) {
        Fail("a form was ended that was not open");
        return 0;
    }
    Form form = std::move(openForms_.back());
    openForms_.pop_back();
    form.object = ReserveObject();
    std::string dict = " /Type /XObject /Subtype /Form /BBox ";
    AppendRect(&dict, form.bbox);
    WriteResources(form.content, &dict);
    WriteStream(form.object, dict, form.content.Ops(), options_.compress);
    formObjects_.push_back(form.object);
    bool blends = form.content.Transparent();
    for (int32_t i : form.content.Images()) blends = blends || images_->SoftMasked(i);
    for (int32_t f : form.content.Forms()) blends = blends || formTransparent_.at(std::size_t(f - 1));
    formTransparent_.push_back(blends ? 1 : 0);
    return static_cast<int32_t>(formObjects_.size());
}

bool PdfWriter::DropForm() {
    if (openForms_.empty()) {
        Fail("a form was dropped that was not open");
        return false;
    }
    openForms_.pop_back();
    return true;
}

int32_t PdfWriter::UseSeparation(const std::string& name, const double cmyk[4]) {
    if (auto found = separations_.find(name); found != separations_.end()) return found->second;
    const int32_t object = ReserveObject();
    std::string space = "[/Separation ";
    // A name is at most 127 bytes; a longer one is cut at a character
    // boundary, and said so.
    std::string colorant = name.empty() ? std::string("Spot") : name;
    if (colorant.size() > 127) {
        std::size_t cut = 127;
        while (cut > 0 && (uint8_t(colorant[cut]) & 0xC0) == 0x80) --cut;
        colorant.resize(cut);
        warnings_.push_back("the spot colour name \"" + name + "\" is longer than 127 bytes; it is written as \"" +
                            colorant + "\"");
    }
    AppendName(&space, colorant);
    space.append(" /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [");
    for (int i = 0; i < 4; ++i) {
        space.push_back(' ');
        AppendNumber(&space, std::clamp(cmyk[i], 0.0, 1.0));
    }
    space.append(" ] /N 1 >>]");
    WriteObject(object, space);
    colorSpaceObjects_.push_back(object);
    const int32_t index = static_cast<int32_t>(colorSpaceObjects_.size());
    separations_.emplace(name, index);
    return index;
}

int32_t PdfWriter::AddForm(int32_t object) {
    formObjects_.push_back(object);
    // An imported page may blend: counted so, which costs a group at most.
    formTransparent_.push_back(1);
    return static_cast<int32_t>(formObjects_.size());
}

bool PdfWriter::PlaceForm(int32_t id, const double m[6]) {
    PdfContent* content = Content();
    if (!content || id <= 0 || id > static_cast<int32_t>(formObjects_.size())) return false;
    std::string& ops = content->Ops();
    // A form placed where it was drawn (the static content of a page) needs
    // no matrix; Do saves and restores the state itself.
    const bool identity = m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 && m[4] == 0 && m[5] == 0;
    if (!identity) {
        ops.append("q ");
        for (int i = 0; i < 6; ++i) {
            AppendNumber(&ops, m[i]);
            ops.push_back(' ');
        }
        ops.append("cm ");
    }
    ops.append("/Fm");
    AppendInteger(&ops, id);
    ops.append(identity ? " Do\n" : " Do Q\n");
    content->UseForm(id);
    return true;
}

std::string PdfWriter::CreationDate() const {
    std::tm utc{};
    gmtime_r(&created_, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "D:%Y%m%d%H%M%SZ", &utc);
    return buffer;
}

// A classic table, written a block at a time; objects reserved but never
// written (nothing should be) are free.
void PdfWriter::WriteXrefTable() {
    const uint64_t xref = sink_->Offset();
    std::string table = "xref\n0 ";
    AppendInteger(&table, int64_t(entries_.size()) + 1);
    table.append("\n0000000000 65535 f \n");
    char entry[32];
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const uint64_t e = entries_.Get(i);
        const uint64_t offset = XrefPacked(e) ? 0 : XrefOffsetOf(e);
        std::snprintf(entry, sizeof entry, offset ? "%010llu 00000 n \n" : "%010llu 65535 f \n",
                      static_cast<unsigned long long>(offset));
        table.append(entry);
        if (table.size() >= (1u << 16)) {
            Write(table);
            table.clear();
        }
    }
    table.append("trailer\n<< /Size ");
    AppendInteger(&table, int64_t(entries_.size()) + 1);
    table.append(" /Root ");
    AppendRef(&table, catalog_);
    table.append(" /Info ");
    AppendRef(&table, info_);
    if (UnderStandard()) table.append(" /ID " + FileIdentifier());
    table.append(" >>\nstartxref\n");
    AppendInteger(&table, int64_t(xref));
    table.append("\n%%EOF\n");
    Write(table);
}

// A cross-reference stream: one row per object (type, offset or object
// stream, generation or index), the widest field as wide as it must be.
// With compression each row is PNG-Up filtered first: neighbouring rows
// differ little, so the rows deflate to about a byte each. The rows are
// made and compressed a block at a time: a long file's table is never held
// whole, only its compressed form.
void PdfWriter::WriteXrefStream() {
    const int32_t self = ReserveObject();
    const uint64_t xref = sink_->Offset();
    entries_.Set(entries_.size() - 1, XrefInFile(xref));
    uint64_t widest = 0, lastIndex = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const uint64_t e = entries_.Get(i);
        widest = std::max<uint64_t>(widest, XrefPacked(e) ? XrefStreamOf(e) : XrefOffsetOf(e));
        if (XrefPacked(e)) lastIndex = std::max<uint64_t>(lastIndex, XrefIndexOf(e));
    }
    // Generations are all 0 here (free entries too: nothing is ever freed
    // to be used again), so the third field only needs the indexes' width.
    const int w2 = BytesFor(widest), w3 = BytesFor(lastIndex), row = 1 + w2 + w3;
    const bool flate = options_.compress;
    z_stream z{};
    if (flate && deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) {
        Fail("the cross-reference stream cannot be compressed");
        return;
    }
    std::string data, rows, current, previous(std::size_t(row), '\0');
    const auto compress = [&](bool finish) {
        z.next_in = reinterpret_cast<Bytef*>(rows.data());
        z.avail_in = uInt(rows.size());
        int status = Z_OK;
        do {
            char out[1 << 14];
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            status = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
            data.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0 || (finish && status != Z_STREAM_END));
        rows.clear();
    };
    const auto add = [&](int type, uint64_t second, uint64_t third) {
        current.assign(1, static_cast<char>(type));
        AppendField(&current, second, w2);
        AppendField(&current, third, w3);
        if (!flate) {
            data.append(current);
            return;
        }
        rows.push_back(2);  // Up: each byte less the byte above it
        for (int k = 0; k < row; ++k)
            rows.push_back(static_cast<char>(uint8_t(current[std::size_t(k)]) - uint8_t(previous[std::size_t(k)])));
        previous.swap(current);
        if (rows.size() >= (1u << 16)) compress(false);
    };
    add(0, 0, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const uint64_t e = entries_.Get(i);
        if (XrefPacked(e))
            add(2, XrefStreamOf(e), XrefIndexOf(e));
        else if (e)
            add(1, XrefOffsetOf(e), 0);
        else
            add(0, 0, 0);
    }
    if (flate) {
        compress(true);
        deflateEnd(&z);
    }
    std::string dict = "<< /Type /XRef /Size ";
    AppendInteger(&dict, int64_t(entries_.size()) + 1);
    dict.append(" /W [1 ");
    AppendInteger(&dict, w2);
    dict.append(" ");
    AppendInteger(&dict, w3);
    dict.append("] /Root ");
    AppendRef(&dict, catalog_);
    dict.append(" /Info ");
    AppendRef(&dict, info_);
    if (UnderStandard()) dict.append(" /ID " + FileIdentifier());
    if (flate) {
        dict.append(" /Filter /FlateDecode /DecodeParms << /Columns ");
        AppendInteger(&dict, row);
        dict.append(" /Predictor 12 >>");
    }
    dict.append(" /Length ");
    AppendInteger(&dict, int64_t(data.size()));
    dict.append(" >>\nstream\n");
    BeginObject(self);
    Write(dict);
    Write(data);
    Write("\nendstream");
    EndObject();
    std::string tail = "startxref\n";
    AppendInteger(&tail, int64_t(xref));
    tail.append("\n%%EOF\n");
    Write(tail);
}

// The page tree, balanced and written as it fills: the open node of each
// level takes kids until it has kPagesPerNode, then goes to the node above
// it (opened when first needed) and is written; only the open nodes are
// held, never the list of all pages.
void PdfWriter::AddTreeKid(std::size_t level, int32_t kid, int64_t count) {
    TreeNode& node = tree_[level];
    node.list.push_back(' ');
    AppendRef(&node.list, kid);
    ++node.kids;
    node.count += count;
}

void PdfWriter::WriteTreeNode(const TreeNode& node, int32_t parent) {
    std::string tree = "<< /Type /Pages";
    if (parent) {
        tree.append(" /Parent ");
        AppendRef(&tree, parent);
    }
    tree.append(" /Kids [");
    tree.append(node.list);
    tree.append(" ] /Count ");
    AppendInteger(&tree, node.count);
    tree.append(" >>");
    WriteObject(node.object, tree);
}

void PdfWriter::CloseTreeNode(std::size_t level) {
    if (level + 1 == tree_.size()) tree_.push_back(TreeNode{ReserveObject(), std::string(), 0, 0});
    if (tree_[level + 1].kids == int32_t(kPagesPerNode)) CloseTreeNode(level + 1);
    const TreeNode node = std::move(tree_[level]);
    WriteTreeNode(node, tree_[level + 1].object);
    AddTreeKid(level + 1, node.object, node.count);
    tree_[level] = TreeNode{ReserveObject(), std::string(), 0, 0};
}

int32_t PdfWriter::WritePageTree() {
    // The open nodes from the lowest up, each under the one above it; the
    // top level has one node only, the root.
    for (std::size_t level = 0; level + 1 < tree_.size(); ++level) {
        TreeNode& parent = tree_[level + 1];
        if (parent.kids == int32_t(kPagesPerNode)) CloseTreeNode(level + 1);
        const TreeNode node = std::move(tree_[level]);
        WriteTreeNode(node, tree_[level + 1].object);
        AddTreeKid(level + 1, node.object, node.count);
    }
    WriteTreeNode(tree_.back(), 0);
    return tree_.back().object;
}

bool PdfWriter::Close(std::string* error) {
    if (closed_) {
        if (error) *error = "the writer was closed already";
        return false;
    }
    if (inPage_ || !openForms_.empty()) Fail("the writer was closed with a page or a form open");
    closed_ = true;
    fonts_->WriteAll();
    for (auto& [index, kept] : keptPages_) {
        kept.dict.append(" >>");
        WriteObject(kept.object, kept.dict);
    }
    keptPages_.clear();

    const int32_t treeRoot = WritePageTree();
    std::string catalog = "<< /Type /Catalog /Pages ";
    AppendRef(&catalog, treeRoot);
    catalog.append(catalogExtra_);
    std::string info = "<< /Producer ";
    AppendTextString(&info, options_.producer);
    if (!options_.title.empty()) {
        info.append(" /Title ");
        AppendTextString(&info, options_.title);
    }
    info.append(" /CreationDate ");
    AppendTextString(&info, CreationDate());
    if (UnderStandard()) WriteStandardEntries(&catalog, &info);
    catalog.append(" >>");
    WriteObject(catalog_, catalog);
    info.append(" >>");
    WriteObject(info_, info);
    FlushObjectStream();
    if (options_.objectStreams)
        WriteXrefStream();
    else
        WriteXrefTable();

    // A file with a fault is never put in place, and what was written of it
    // goes at once.
    std::string sinkError;
    if (!error_.empty())
        sink_->Discard();
    else if (!sink_->Commit(&sinkError))
        Fail(sinkError);
    if (error) *error = error_;
    return error_.empty();
}

}  // namespace host::pdf
