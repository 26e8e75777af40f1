#include "PsWriter.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "AtomicFileWriter.h"
#include "PrintIDs.h"
#include "PsEncode.h"

namespace host::ps {

namespace {

void EndLine(std::string* text) {
    if (!text->empty() && text->back() != '\n' && text->back() != '\r') text->push_back('\n');
}

std::string ResourceList(const char* comment, const std::set<std::string>& fonts) {
    if (fonts.empty()) return {};
    std::string out;
    bool first = true;
    for (const std::string& f : fonts) {
        out += first ? std::string(comment) + " " : std::string("%%+ ");
        out += f + "\n";
        first = false;
    }
    return out;
}

std::string DscText(const std::string& text) { return DscCommentText(text); }

// The drawing's procedures: the port writes these short names for the
// operators it uses on every item (font selection with its size and the page
// space's flipped y, colours, paths, text with and without its advances).
const char kDrawingProcedures[] =
    "/CVd 32 dict def CVd begin\n"
    "/q/gsave load def/Q/grestore load def/m/moveto load def/l/lineto load def/c/curveto load def\n"
    "/h/closepath load def/f/fill load def/s/stroke load def/n/newpath load def/W{clip newpath}bind def\n"
    "/R{4 2 roll 2 copy moveto 3 index 1 index lineto 3 index 3 index lineto pop dup 2 index lineto pop pop pop\n"
    "closepath}bind def\n"
    "/g/setgray load def/r/setrgbcolor load def/k/setcmykcolor load def/w/setlinewidth load def\n"
    "/d/setdash load def/F{[exch 0 0 2 index neg 0 0]exch findfont exch makefont setfont}bind def\n"
    "/S{3 1 roll moveto show}bind def/X{4 2 roll moveto xshow}bind def/Y{4 2 roll moveto xyshow}bind def\n"
    // x y string K: shown by the font's advances and its kern table (the
    // slice font's /CVk: a kern in ems by the pair's two codes).
    "/K{3 1 roll moveto{exch 256 mul add currentfont/CVk get exch 2 copy known\n"
    "{get currentfont dup/CVu get exch/FontMatrix get 0 get mul mul 0 rmoveto}{pop pop}ifelse}exch kshow}bind def\n"
    // x y string [index kern ...] J: shown by the font's advances, each kern
    // moving the glyph of its index (from 1) on; the stack holds the list,
    // its position and the glyph's index while kshow runs.
    "/J{4 2 roll moveto exch 0 0 3 -1 roll{pop pop 1 add 2 index 2 index 1 index length 1 index gt\n"
    "{get 1 index eq{2 index 2 index 1 add get 0 rmoveto exch 2 add exch}if}{pop pop}ifelse}exch kshow\n"
    "pop pop pop}bind def\n"
    "end\n"
    // The page's beginning (with its size, or as EPS) and end. showpage is
    // looked up when the page ends, so that a file that places this one as
    // EPS can make it do nothing.
    "/CVbe{userdict/CVpage save put translate 1 -1 scale CVd begin}bind def\n"
    "/CVep{end CVpage restore showpage}def\n";
// An EPS file sets no page device.
const char kPageSizeProcedure[] =
    "/CVbp{4 2 roll 2 array astore<</PageSize 3 -1 roll>>setpagedevice CVbe}bind def\n";

// Whether `text`, appended to `page`, adds comment lines only (the part of
// a line `page` has begun belongs to that line).
bool OnlyComments(const std::string& page, std::string_view text) {
    const std::size_t lineStart = page.rfind('\n') == std::string::npos ? 0 : page.rfind('\n') + 1;
    bool commentLine = lineStart < page.size() && page[lineStart] == '%';
    bool atStart = lineStart == page.size();
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            atStart = true;
            commentLine = false;
            continue;
        }
        if (atStart) commentLine = c == '%';
        atStart = false;
        if (!commentLine) return false;
    }
    return true;
}

// A new file for the page spool beside `path`, under a name no other file
// has (a file kept there under a similar name is never touched); empty
// when the folder takes no file.
std::string NewSpoolFile(const std::string& path) {
    std::string name = path + ".pages-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    ::close(fd);
    return name;
}

}  // namespace

void PsWriter::InsertStream::Write(const char* bytes, int32_t length) {
    if (!bytes || length <= 0 || !writer_.target_) return;
    // Into the page: code (not DSC comments alone) stands inside the
    // gsaves written so far, and whatever it sets is not known afterwards.
    if (writer_.target_ == &writer_.page_ &&
        !OnlyComments(writer_.page_, std::string_view(bytes, std::size_t(length)))) {
        writer_.drawState_.Flush(&writer_.page_);
        writer_.drawState_.Forget();
    }
    writer_.target_->append(bytes, std::size_t(length));
    writer_.inserted_ = true;
}

PsWriter::PsWriter(const std::string& path, const PsWriterOptions& options, PsInserter inserter)
    : path_(path), options_(options), inserter_(std::move(inserter)) {
    fonts_.SetCompleteFonts(options.completeFonts);
}

std::unique_ptr<PsWriter> PsWriter::OpenFile(const std::string& path, const PsWriterOptions& options,
                                             PsInserter inserter, std::string* error) {
    std::unique_ptr<PsWriter> writer(new PsWriter(path, options, std::move(inserter)));
    writer->spoolPath_ = NewSpoolFile(path);
    if (!writer->spoolPath_.empty()) writer->spool_.open(writer->spoolPath_, std::ios::binary | std::ios::trunc);
    if (!writer->spool_.is_open() || !writer->spool_) {
        if (error) *error = "\"" + path + "\" cannot be written";
        return nullptr;
    }
    writer->Insert(kPSDocumentHeader, 0, &writer->header_);
    writer->Insert(kPSDocumentHeader, 1, &writer->header_);
    writer->Insert(kPSDocumentProlog, 0, &writer->prolog_);
    writer->Insert(kPSDocumentProlog, 1, &writer->prolog_);
    writer->Insert(kPSDocumentSetup, 0, &writer->setup_);
    writer->Insert(kPSDocumentSetup, 1, &writer->setupEnd_);
    return writer;
}

PsWriter::~PsWriter() {
    if (!closed_) Discard();
}

void PsWriter::Discard() {
    spool_.close();
    std::error_code ec;
    if (!spoolPath_.empty()) std::filesystem::remove(spoolPath_, ec);
}

void PsWriter::Insert(int32_t kind, int32_t flag, std::string* into) {
    target_ = into;
    inserted_ = false;
    if (inserter_) inserter_(kind, flag, &stream_);
    if (inserted_) EndLine(into);
    inserted_ = false;
    target_ = pageOpen_ ? &page_ : nullptr;
}

void PsWriter::NoteData(std::string_view bytes) {
    if (dataKind_ < 2) dataKind_ = std::max(dataKind_, DocumentDataKind(bytes));
}

void PsWriter::Warn(const std::string& message) {
    if (message.empty() || !warned_.insert(message).second) return;
    warnings_.push_back(message);
}

bool PsWriter::BeginPage(PMReal width, PMReal height, const PMReal margins[4]) {
    if (pageOpen_ || closed_) return false;
    const PMReal top = margins ? margins[0] : 0, bottom = margins ? margins[1] : 0;
    const PMReal left = margins ? margins[2] : 0, right = margins ? margins[3] : 0;
    ++pages_;
    pageOpen_ = true;
    pageSetup_.clear();
    page_.clear();
    pageNeeded_.clear();
    pageSupplied_.clear();
    const PMReal fullWidth = left + width + right, fullHeight = bottom + height + top;
    maxWidth_ = std::max(maxWidth_, fullWidth);
    maxHeight_ = std::max(maxHeight_, fullHeight);
    if (options_.eps) box_ = PMRect(0, 0, fullWidth, fullHeight);

    Insert(kPSPageSetup, 0, &pageSetup_);
    // The page's size (not for EPS), its save, and its space: from the top
    // left corner, y down, with the drawing procedures open.
    if (!options_.eps) {
        AppendNumber(&pageSetup_, fullWidth);
        pageSetup_ += " ";
        AppendNumber(&pageSetup_, fullHeight);
        pageSetup_ += " ";
    }
    AppendNumber(&pageSetup_, left);
    pageSetup_ += " ";
    AppendNumber(&pageSetup_, bottom + height);
    pageSetup_ += options_.eps ? " CVbe\n" : " CVbp\n";
    drawState_.Reset();
    Insert(kPSPageSetup, 1, &pageSetup_);
    target_ = &page_;
    Insert(kPSPageContent, 0, &page_);
    return true;
}

std::string* PsWriter::Out() {
    if (!pageOpen_) return nullptr;
    if (inserted_) EndLine(&page_);
    inserted_ = false;
    return &page_;
}

void PsWriter::NoteResources(const std::vector<std::string>& needed, const std::vector<std::string>& supplied) {
    for (const std::string& r : needed) pageNeeded_.insert(DscText(r)), docNeeded_.insert(DscText(r));
    for (const std::string& r : supplied) pageSupplied_.insert(DscText(r)), docSupplied_.insert(DscText(r));
}

bool PsWriter::EndPage() {
    if (!pageOpen_) return false;
    drawState_.Reset();  // a gsave still waiting has nothing inside it
    Out();
    Insert(kPSPageContent, 1, &page_);
    Insert(kPSPageContentEnd, 0, &page_);
    page_ += "CVep\n";
    Insert(kPSPageContentEnd, 1, &page_);
    page_ += "%%PageTrailer\n";
    Insert(kPSPageTrailer, 0, &page_);
    Insert(kPSPageTrailer, 1, &page_);
    const std::string number = std::to_string(pages_);
    std::string head = "%%Page: " + number + " " + number + "\n";
    head += ResourceList("%%PageNeededResources:", pageNeeded_);
    head += ResourceList("%%PageSuppliedResources:", pageSupplied_);
    head += "%%BeginPageSetup\n" + pageSetup_ + "%%EndPageSetup\n";
    NoteData(head);
    NoteData(page_);
    spool_ << head << page_;
    pageOpen_ = false;
    target_ = nullptr;
    page_.clear();
    pageSetup_.clear();
    return bool(spool_);
}

bool PsWriter::Close(std::string* error) {
    if (closed_) return false;
    if (pageOpen_) EndPage();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Discard();
        closed_ = true;
        return false;
    };
    std::string trailer;
    Insert(kPSDocumentTrailer, 0, &trailer);
    Insert(kPSDocumentTrailer, 1, &trailer);
    spool_.close();
    if (!spool_) return fail("\"" + path_ + "\" cannot be written");

    // The file under a new temporary name beside it (the file the path
    // names, if any, stays as it is until the rename).
    AtomicFileWriter file;
    std::ofstream out;
    if (file.Open(path_) == 0) out.open(file.GetTemporaryPath(), std::ios::binary | std::ios::trunc);
    if (!out.is_open() || !out) return fail("\"" + path_ + "\" cannot be written");
    std::set<std::string> supplied = docSupplied_;
    for (const std::string& f : fonts_.ResourceNames()) supplied.insert("font " + f);
    std::string head = options_.eps ? "%!PS-Adobe-3.0 EPSF-3.0\n" : "%!PS-Adobe-3.0\n";
    head += "%%Creator: Corvane layout host\n";
    if (!options_.title.empty()) head += "%%Title: " + DscText(options_.title) + "\n";
    char date[64];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &utc);
    head += std::string("%%CreationDate: ") + date + "\n";
    // The fonts first, so that the header can say what the file holds.
    std::ostringstream fonts;
    std::string why;
    if (!fonts_.Write(fonts, &why)) return fail(why);
    const std::string fontText = std::move(fonts).str();
    for (std::string_view part : {std::string_view(header_), std::string_view(prolog_), std::string_view(setup_),
                                  std::string_view(setupEnd_), std::string_view(trailer), std::string_view(fontText)})
        NoteData(part);
    static const char* const kDocumentData[] = {"Clean7Bit", "Clean8Bit", "Binary"};
    head += "%%LanguageLevel: 3\n%%DocumentData: " + std::string(kDocumentData[dataKind_]) + "\n";
    const PMRect box = options_.eps ? box_ : PMRect(0, 0, maxWidth_, maxHeight_);
    head += "%%BoundingBox: " + std::to_string(int64_t(std::floor(double(box.Left())))) + " " +
            std::to_string(int64_t(std::floor(double(box.Top())))) + " " +
            std::to_string(int64_t(std::ceil(double(box.Right())))) + " " +
            std::to_string(int64_t(std::ceil(double(box.Bottom())))) + "\n";
    head += "%%HiResBoundingBox: " + FormatNumber(box.Left()) + " " + FormatNumber(box.Top()) + " " +
            FormatNumber(box.Right()) + " " + FormatNumber(box.Bottom()) + "\n";
    head += "%%Pages: " + std::to_string(pages_) + "\n";
    head += ResourceList("%%DocumentNeededResources:", docNeeded_);
    head += ResourceList("%%DocumentSuppliedResources:", supplied);
    head += "%%EndComments\n" + header_;
    head += "%%BeginProlog\n";
    head += kDrawingProcedures;
    if (!options_.eps) head += kPageSizeProcedure;
    head += prolog_ + "%%EndProlog\n";
    out << head << "%%BeginSetup\n" << setup_ << fontText << setupEnd_ << "%%EndSetup\n";
    {
        std::ifstream pages(spoolPath_, std::ios::binary);
        if (pages_ > 0 && !(out << pages.rdbuf())) return fail("\"" + path_ + "\" cannot be written");
    }
    out << "%%Trailer\n" << trailer << "%%EOF\n";
    out.close();
    if (!out || file.Commit() != 0) return fail("\"" + path_ + "\" cannot be written");
    std::error_code ec;
    std::filesystem::remove(spoolPath_, ec);
    closed_ = true;
    return true;
}

}  // namespace host::ps
