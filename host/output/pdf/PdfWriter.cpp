#include "PdfWriter.h"

#include <algorithm>
#include <ctime>

#include <zlib.h>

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

}  // namespace

void PdfContent::UseFont(int32_t index) { AddUnique(&fonts_, index); }
void PdfContent::UseImage(int32_t index) { AddUnique(&images_, index); }
void PdfContent::UseForm(int32_t index) { AddUnique(&forms_, index); }
void PdfContent::UseColorSpace(int32_t index) { AddUnique(&colorSpaces_, index); }
void PdfContent::Clear() {
    colorSpaces_.clear();
    ops_.clear();
    fonts_.clear();
    images_.clear();
    forms_.clear();
}

std::string Deflate(std::string_view data) {
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  uLong(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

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
      placed_(std::make_unique<PlacedPdfSet>(*this)) {
    // A binary comment line, so that transfer programs treat the file as
    // binary.
    sink_->Write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    catalog_ = ReserveObject();
    pageTree_ = ReserveObject();
    info_ = ReserveObject();
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
}

int32_t PdfWriter::ReserveObject() {
    offsets_.push_back(0);
    return static_cast<int32_t>(offsets_.size());
}

void PdfWriter::BeginObject(int32_t id) {
    offsets_.at(std::size_t(id - 1)) = sink_->Offset();
    std::string head;
    AppendInteger(&head, id);
    head.append(" 0 obj\n");
    sink_->Write(head);
}

void PdfWriter::Write(std::string_view bytes) { sink_->Write(bytes); }

void PdfWriter::EndObject() { sink_->Write("\nendobj\n"); }

void PdfWriter::WriteStream(int32_t id, std::string_view dict, std::string_view data, bool flate) {
    std::string packed;
    if (flate) packed = Deflate(data);
    const std::string_view body = flate ? std::string_view(packed) : data;
    std::string head = "<<";
    head.append(dict);
    if (flate) head.append(" /Filter /FlateDecode");
    head.append(" /Length ");
    AppendInteger(&head, int64_t(body.size()));
    head.append(" >>\nstream\n");
    BeginObject(id);
    Write(head);
    Write(body);
    Write("\nendstream");
    EndObject();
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

void PdfWriter::WriteResources(const PdfContent& content, std::string* out) const {
    out->append(" /Resources <<");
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
}

bool PdfWriter::EndPage() {
    if (!inPage_ || !openForms_.empty()) {
        Fail("a page was ended that was not open, or with a form open");
        return false;
    }
    inPage_ = false;
    const int32_t contents = ReserveObject();
    WriteStream(contents, "", page_.Ops(), options_.compress);
    const int32_t page = ReserveObject();
    std::string dict = "<< /Type /Page /Parent ";
    AppendRef(&dict, pageTree_);
    const PMRect crop = boxes_.crop.IsEmpty() ? boxes_.media : boxes_.crop;
    dict.append(" /MediaBox ");
    AppendRect(&dict, boxes_.media);
    dict.append(" /CropBox ");
    AppendRect(&dict, crop);
    dict.append(" /BleedBox ");
    AppendRect(&dict, boxes_.bleed.IsEmpty() ? boxes_.media : boxes_.bleed);
    dict.append(" /TrimBox ");
    AppendRect(&dict, boxes_.trim.IsEmpty() ? boxes_.media : boxes_.trim);
    WriteResources(page_, &dict);
    dict.append(" /Contents ");
    AppendRef(&dict, contents);
    pages_.push_back(page);
    if (keepPages_) {
        keptPages_.resize(pages_.size());
        keptPages_.back() = std::move(dict);
    } else {
        dict.append(" >>");
        BeginObject(page);
        Write(dict);
        EndObject();
    }
    page_.Clear();
    // Keep the page buffer's capacity within reason after a huge page.
    if (page_.Ops().capacity() > (1u << 22)) page_.Ops().shrink_to_fit();
    return !sink_->Failed();
}

bool PdfWriter::AddPageEntries(int32_t index, std::string_view entries) {
    if (index < 0 || std::size_t(index) >= keptPages_.size() || keptPages_[std::size_t(index)].empty()) return false;
    std::string& dict = keptPages_[std::size_t(index)];
    dict.push_back(' ');
    dict.append(entries);
    return true;
}

bool PdfWriter::BeginForm(const PMRect& bbox) {
    if (closed_) return false;
    Form form;
    form.object = ReserveObject();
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
    std::string dict = " /Type /XObject /Subtype /Form /BBox ";
    AppendRect(&dict, form.bbox);
    WriteResources(form.content, &dict);
    WriteStream(form.object, dict, form.content.Ops(), options_.compress);
    formObjects_.push_back(form.object);
    return static_cast<int32_t>(formObjects_.size());
}

bool PdfWriter::DropForm() {
    if (openForms_.empty()) {
        Fail("a form was dropped that was not open");
        return false;
    }
    const int32_t object = openForms_.back().object;
    openForms_.pop_back();
    BeginObject(object);
    Write("null");
    EndObject();
    return true;
}

int32_t PdfWriter::UseSeparation(const std::string& name, const double cmyk[4]) {
    if (auto found = separations_.find(name); found != separations_.end()) return found->second;
    const int32_t object = ReserveObject();
    std::string space = "[/Separation ";
    AppendName(&space, name.empty() ? std::string("Spot") : name);
    space.append(" /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [");
    for (int i = 0; i < 4; ++i) {
        space.push_back(' ');
        AppendNumber(&space, std::clamp(cmyk[i], 0.0, 1.0));
    }
    space.append(" ] /N 1 >>]");
    BeginObject(object);
    Write(space);
    EndObject();
    colorSpaceObjects_.push_back(object);
    const int32_t index = static_cast<int32_t>(colorSpaceObjects_.size());
    separations_.emplace(name, index);
    return index;
}

int32_t PdfWriter::AddForm(int32_t object) {
    formObjects_.push_back(object);
    return static_cast<int32_t>(formObjects_.size());
}

bool PdfWriter::PlaceForm(int32_t id, const double m[6]) {
    PdfContent* content = Content();
    if (!content || id <= 0 || id > static_cast<int32_t>(formObjects_.size())) return false;
    std::string& ops = content->Ops();
    ops.append("q ");
    for (int i = 0; i < 6; ++i) {
        AppendNumber(&ops, m[i]);
        ops.push_back(' ');
    }
    ops.append("cm /Fm");
    AppendInteger(&ops, id);
    ops.append(" Do Q\n");
    content->UseForm(id);
    return true;
}

std::string PdfWriter::CreationDate() const {
    if (options_.fixedDate) return "D:20000101000000Z";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "D:%Y%m%d%H%M%SZ", &utc);
    return buffer;
}

bool PdfWriter::Close(std::string* error) {
    if (closed_) {
        if (error) *error = "the writer was closed already";
        return false;
    }
    if (inPage_ || !openForms_.empty()) Fail("the writer was closed with a page or a form open");
    closed_ = true;
    fonts_->WriteAll();
    for (std::size_t i = 0; i < keptPages_.size(); ++i) {
        if (keptPages_[i].empty()) continue;
        keptPages_[i].append(" >>");
        BeginObject(pages_[i]);
        Write(keptPages_[i]);
        EndObject();
        std::string().swap(keptPages_[i]);
    }

    std::string tree = "<< /Type /Pages /Kids [";
    for (int32_t page : pages_) {
        tree.push_back(' ');
        AppendRef(&tree, page);
    }
    tree.append(" ] /Count ");
    AppendInteger(&tree, int64_t(pages_.size()));
    tree.append(" >>");
    BeginObject(pageTree_);
    Write(tree);
    EndObject();

    std::string catalog = "<< /Type /Catalog /Pages ";
    AppendRef(&catalog, pageTree_);
    catalog.append(catalogExtra_);
    catalog.append(" >>");
    BeginObject(catalog_);
    Write(catalog);
    EndObject();

    std::string info = "<< /Producer ";
    AppendTextString(&info, options_.producer);
    if (!options_.title.empty()) {
        info.append(" /Title ");
        AppendTextString(&info, options_.title);
    }
    info.append(" /CreationDate ");
    AppendTextString(&info, CreationDate());
    info.append(" >>");
    BeginObject(info_);
    Write(info);
    EndObject();

    // Objects reserved but never written (nothing should be) are free.
    const uint64_t xref = sink_->Offset();
    std::string table = "xref\n0 ";
    AppendInteger(&table, int64_t(offsets_.size()) + 1);
    table.append("\n0000000000 65535 f \n");
    char entry[32];
    for (uint64_t offset : offsets_) {
        std::snprintf(entry, sizeof entry, offset ? "%010llu 00000 n \n" : "%010llu 65535 f \n",
                      static_cast<unsigned long long>(offset));
        table.append(entry);
    }
    table.append("trailer\n<< /Size ");
    AppendInteger(&table, int64_t(offsets_.size()) + 1);
    table.append(" /Root ");
    AppendRef(&table, catalog_);
    table.append(" /Info ");
    AppendRef(&table, info_);
    table.append(" >>\nstartxref\n");
    AppendInteger(&table, int64_t(xref));
    table.append("\n%%EOF\n");
    Write(table);

    std::string sinkError;
    if (!sink_->Commit(&sinkError)) Fail(sinkError);
    if (error) *error = error_;
    return error_.empty();
}

}  // namespace host::pdf
