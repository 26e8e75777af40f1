// Writing one record definition as text, one line at a time.
#include <charconv>
#include <cstring>
#include <string>

#include "files/FileCalls.h"
#include "memory/Pointers.h"
#include "records/definitions/PasswordText.h"
#include "records/definitions/RecordDefinitionText.h"

namespace {

// Turns one record definition into lines of text and sends each line to a file, a handle or both.
// The block functions build the values of a line in a Values object, which quotes, escapes and
// remembers the first value that cannot be carried. LineWriter adds the keyword, sends the line
// out and keeps the first failure, after which further lines are dropped, so the block functions
// run on without testing a status. Handle text is gathered on the way, so Finish has to come last
// to deliver the rest and give the result. gRefusal is the one state that outlives a write: it is
// reset at the start of each and filled when a value is refused.
constexpr std::size_t kFieldLineWidth = 80;
constexpr int kHexDigitsPerLine = 80;

// Status 47 also covers a failed file write and a password that cannot be protected; in those
// cases the reason here stays None, which tells them from a refused value.
RecordDefinitionRefusal gRefusal;

// A byte the reader takes for syntax: the value must be quoted to keep it.
bool NeedsQuotes(const uint8_t* bytes, std::size_t length) {
    if (length == 0) return true;  // an empty unquoted value would be no token at all
    for (std::size_t i = 0; i < length; ++i) {
        // A backslash need not force quotes, because Word escapes unquoted values as well: C:\data
        // goes out unquoted as C:\\data.
        switch (bytes[i]) {
        case ' ':
        case '\t':
        case ',':
        case ';':
        case '"':
        case '\'':
            return true;
        default:
            break;
        }
    }
    return false;
}

// What no quoting or escaping carries through the reader: it drops line
// breaks wherever they stand and takes a NUL byte for a quote.
RefusedValue Uncarried(const uint8_t* bytes, std::size_t length) {
    // The first offending byte decides the reason, so a value with a NUL ahead of a line break
    // reports NulByte. An empty value passes.
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') return RefusedValue::LineBreak;
        if (bytes[i] == 0) return RefusedValue::NulByte;
    }
    return RefusedValue::None;
}

std::string Escaped(const uint8_t* bytes, std::size_t length) {
    std::string out;
    out.reserve(length + 8);
    for (std::size_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '"' || c == '\'' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// The values of one line, separated by single spaces.
class Values {
public:
    // The check runs on the raw bytes. A refused value is still added to the text; it is
    // LineWriter::Line that asks Refused and keeps the whole line from going out.
    Values& Quoted(const uint8_t* bytes, std::size_t length) {
        Check(bytes, length);
        Next();
        text_ += '"';
        text_ += Escaped(bytes, length);
        text_ += '"';
        return *this;
    }
    // The first byte holds the length, so this form carries at most 255 bytes; longer texts need
    // the std::string form.
    Values& Quoted(const uint8_t* pstr) { return Quoted(pstr + 1, pstr[0]); }
    Values& Quoted(const std::string& s) { return Quoted(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
    // Words, the signature and the database paths: quoted whenever they
    // hold a byte the reader would take for a separator or a quote (a
    // trailing space too, which unquoted would be lost).
    Values& Word(const uint8_t* bytes, std::size_t length) {
        // Quoted makes its own check, so the value is checked once on either path. An empty value
        // takes this path and appears as a pair of quotes.
        if (NeedsQuotes(bytes, length)) return Quoted(bytes, length);
        Check(bytes, length);
        Next();
        text_ += Escaped(bytes, length);
        return *this;
    }
    Values& Word(const char* word) { return Word(reinterpret_cast<const uint8_t*>(word), std::strlen(word)); }
    Values& Path(const char* path) { return Word(reinterpret_cast<const uint8_t*>(path), std::strlen(path)); }
    Values& Number(int32_t value) {
        // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
        // room and its error code need not be tested.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        Next();
        text_.append(digits, end);
        return *this;
    }
    Values& Flag(uint8_t on) { return Word(on ? "TRUE" : "FALSE"); }
    // Neither checked nor escaped: the caller must pass text that is already in its written form,
    // such as packed field entries, hexadecimal digits or a lone quote.
    Values& Raw(const std::string& text) {
        Next();
        text_ += text;
        return *this;
    }

    const std::string& Text() const { return text_; }
    // The first value that cannot be carried, if any.
    RefusedValue Refused() const { return refused_; }

private:
    void Check(const uint8_t* bytes, std::size_t length) {
        // Keeps the first refusal; later values of the same line do not replace it.
        if (refused_ == RefusedValue::None) refused_ = Uncarried(bytes, length);
    }
    void Next() {
        if (!text_.empty()) text_ += ' ';
    }
    std::string text_;
    RefusedValue refused_ = RefusedValue::None;
};

// Never reads past the field. Without a NUL inside the capacity the last byte is given up, so a
// full 1024-byte field yields 1023 characters.
std::size_t CTextLength(const char* text, std::size_t capacity) {
    const void* end = std::memchr(text, 0, capacity);
    return end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : capacity - 1;
}

// The capacity comes from the array type, so the argument must be the array field itself; a
// pointer does not match.
template <std::size_t N>
std::string CText(const char (&field)[N]) {
    return std::string(field, CTextLength(field, N));
}

// A null keyword leaves the statement open, so the next line continues it; the field table and the
// hexadecimal blocks rely on this. With no values and no keyword the result is a bare line break.
std::string FormatLine(const uint8_t* values, int32_t length, const char* keyword, int indent, int blankLines) {
    std::string line(static_cast<std::size_t>(indent > 0 ? indent : 0), '\t');
    if (values && length > 0) line.append(reinterpret_cast<const char*>(values), static_cast<std::size_t>(length));
    if (keyword && *keyword) {
        if (values && length > 0) line += ' ';
        line += keyword;
        line += ';';
    }
    line += "\r\n";
    for (int i = 0; i < blankLines; ++i) line += "\r\n";
    return line;
}

int16_t WriteToFile(int16_t file, const std::string& line) {
    const auto size = static_cast<int32_t>(line.size());
    // The count goes in as the wanted size and comes back as the size written, so a short write
    // counts as a failure even when the call reports none.
    int32_t count = size;
    int16_t error = 0;
    return WriteFile(file, line.data(), &count, &error, 0) != 0 || count != size ? 47 : 0;
}

int16_t AppendToHandle(MemHandle handle, const std::string& bytes) {
    return PtrAndHand(bytes.data(), handle, static_cast<int32_t>(bytes.size())) != 0 ? 135 : 0;
}

// Each line goes to the file at once; lines for the handle are gathered and
// appended in larger pieces, since every append copies the whole handle.
class LineWriter {
public:
    // A threshold, not a ceiling: the gathered text is handed over once a line brings it to this
    // size or beyond.
    static constexpr std::size_t kHandleBatch = 64 * 1024;

    // Only borrows its arguments: the definition must outlive the writer, since a refusal reads
    // its name. A file number of 0 or less means no file, a null handle no handle.
    LineWriter(const RecordDefinition* definition, int16_t file, MemHandle handle)
        : definition_(definition), file_(file), handle_(handle) {}

    // The entry whose lines follow, named in a refusal.
    void Entry(const uint8_t* name) { entry_ = name; }

    void Line(int indent, const Values& values, const char* keyword, int blankLines = 0) {
        if (status_) return;
        // Tested before any output, so a refused value leaves no part of its line in the file or
        // the handle.
        if (values.Refused() != RefusedValue::None) {
            Refuse(values.Refused(), keyword);
            return;
        }
        const std::string& text = values.Text();
        const std::string line = FormatLine(reinterpret_cast<const uint8_t*>(text.data()),
                                            static_cast<int32_t>(text.size()), keyword, indent, blankLines);
        // The file comes first, and a line that failed there is not gathered, so the handle does
        // not receive a line the file write reported as failed.
        if (file_ > 0) status_ = WriteToFile(file_, line);
        if (status_ || !handle_) return;
        pending_ += line;
        if (pending_.size() >= kHandleBatch) Flush();
    }
    void Line(int indent, const char* keyword, int blankLines = 0) { Line(indent, Values(), keyword, blankLines); }
    void Blank() { Line(0, Values(), nullptr); }
    void Fail(int16_t status) {
        if (!status_) status_ = status;
    }
    // A value the text cannot carry: the write stops rather than cut it.
    void Refuse(RefusedValue reason, const char* keyword, const uint8_t* value = nullptr) {
        if (status_) return;
        status_ = 47;
        gRefusal.reason = reason;
        gRefusal.definition.assign(reinterpret_cast<const char*>(definition_->name + 1), definition_->name[0]);
        // Until the first Entry call the values belong to the definition itself, so its name
        // stands in for the entry.
        const uint8_t* entry = entry_ ? entry_ : definition_->name;
        gRefusal.entry.assign(reinterpret_cast<const char*>(entry + 1), entry[0]);
        gRefusal.keyword = keyword ? keyword : "";
        // Only the field table passes a value, the field name at fault; other refusals leave this
        // empty.
        gRefusal.value = value ? std::string(reinterpret_cast<const char*>(value + 1), value[0]) : std::string();
    }
    // Hands the gathered lines to the handle; the status of the whole write.
    int16_t Finish() {
        // Runs after a failure too, so the handle still receives the lines gathered before it.
        Flush();
        return status_;
    }

private:
    void Flush() {
        if (handle_ && !pending_.empty()) {
            const int16_t appended = AppendToHandle(handle_, pending_);
            // An earlier failure keeps its status; 135 is reported only when nothing went wrong
            // before.
            if (!status_) status_ = appended;
        }
        // Cleared even when the append failed, so that Finish does not try the same lines again.
        pending_.clear();
    }

    const RecordDefinition* definition_;
    const uint8_t* entry_ = nullptr;
    int16_t file_;
    MemHandle handle_;
    std::string pending_;
    int16_t status_ = 0;
};

// Numbers other than 1 and 2 are written as "none", so an unexpected value does not stop the
// write.
const char* ContextWord(int16_t context) {
    switch (context) {
    case 1:
        return "and";
    case 2:
        return "or";
    default:
        return "none";
    }
}

const char* FormatWord(int16_t format) {
    switch (format) {
    case 1:
        return "dollars";
    case 2:
        return "cents";
    case 3:
        return "all";
    default:
        return "none";
    }
}

// The table ends at the first empty name or at kMaxFieldEntries; entries behind a gap are not
// written. An empty table writes no statement at all.
void WriteFieldTable(LineWriter& out, const RecordDefinition* d) {
    int count = 0;
    while (count < kMaxFieldEntries && d->fieldName[count].name[0]) ++count;
    if (count == 0) return;
    // Each entry but the last carries its separating comma; lines are packed
    // greedily up to the width, and an over-long entry stands alone.
    std::string line;
    for (int i = 0; i < count; ++i) {
        // The name ends at a colon when read.
        const uint8_t* name = d->fieldName[i].name;
        if (std::memchr(name + 1, ':', name[0])) return out.Refuse(RefusedValue::Colon, "fieldName", name);
        // Checked here because each piece passes on as plain text through Raw, which would lose a
        // refusal noted by the Values object that quoted the name.
        const RefusedValue uncarried = Uncarried(name + 1, name[0]);
        if (uncarried != RefusedValue::None) return out.Refuse(uncarried, "fieldName", name);
        // Entry number 3 named Price becomes 3:"Price", which takes 10 characters with its comma.
        std::string piece = Values().Number(d->fieldName[i].number).Text() + ":";
        piece += Values().Quoted(d->fieldName[i].name).Text();
        if (i + 1 < count) piece += ',';
        // The added 1 is the space between pieces; the leading tab and the keyword are not
        // counted. After 69 characters a piece of 10 still fits, since 69 + 1 + 10 is 80; after 70
        // it starts a new line.
        if (!line.empty() && line.size() + 1 + piece.size() > kFieldLineWidth) {
            out.Line(1, Values().Raw(line), nullptr);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += piece;
    }
    // At least the last piece is still held here, since a piece is added after any line break, so
    // the keyword never stands without values.
    out.Line(1, Values().Raw(line), "fieldName");
}

// The lines form a single quoted value: the reader drops the line breaks, and decoding skips the
// tabs between the digits. A block of 100 bytes gives digit lines of 80, 80 and 40 between the two
// quotes; a block of size 0 gives the quotes alone.
void WriteHexBlock(LineWriter& out, const uint8_t* block, const char* keyword) {
    static const char digits[] = "0123456789ABCDEF";
    out.Line(1, Values().Raw("\""), nullptr);
    // The length is the block's own pointer size, so the argument must be the start of a pool
    // block, not an address inside one.
    const int32_t size = GetPtrSize(const_cast<uint8_t*>(block));
    std::string line;
    for (int32_t i = 0; i < size; ++i) {
        line += digits[block[i] >> 4];
        line += digits[block[i] & 15];
        // The equality test works because digits come in pairs and the width is even; with an odd
        // width it would never match and the whole block would become one line.
        if (static_cast<int>(line.size()) == kHexDigitsPerLine) {
            out.Line(1, Values().Raw(line), nullptr);
            line.clear();
        }
    }
    if (!line.empty()) out.Line(1, Values().Raw(line), nullptr);
    out.Line(1, Values().Raw("\""), keyword);
}

// An empty password writes no statement. The protected text is quoted as a std::string because it
// may be longer than a length-prefixed text can hold.
void WritePassword(LineWriter& out, const uint8_t* password, const char* keyword) {
    if (password[0] == 0) return;
    std::string text;
    if (!ProtectPasswordText(std::string(reinterpret_cast<const char*>(password + 1), password[0]), &text)) {
        // Never written in clear; the definition cannot be written as it is.
        out.Fail(47);
        return;
    }
    out.Line(1, Values().Quoted(text), keyword);
}

void WriteQuotedIfAny(LineWriter& out, const uint8_t* text, const char* keyword) {
    if (text[0]) out.Line(1, Values().Quoted(text), keyword);
}

void WriteDefinitionBlock(LineWriter& out, const RecordDefinition* d) {
    // Without a name the reader would not open it, and its entries would join
    // the definition before it.
    if (d->name[0] == 0) return out.Refuse(RefusedValue::NoName, "recordDefinition");
    // Has to come before the attributes, which the reader applies to the object opened last.
    out.Line(0, Values().Quoted(d->name), "recordDefinition", 1);
    // Written ahead of the longer values because the reader returns 108 when it finds no signature
    // in the first 8,192 bytes.
    const uint8_t* signature = d->signature;
    if (signature && signature[0])
        out.Line(1, Values().Word(signature + 1, signature[0]), "signature");
    else
        out.Line(1, Values().Word(kDefaultRecordDefinitionSignature), "signature");
    // The temporary string lives until the end of the statement, and Values copies from it, so
    // passing its pointer is sound here.
    if (d->databasePath[0]) out.Line(1, Values().Path(CText(d->databasePath).c_str()), "databasePath");
    if (d->databaseFullPath[0]) out.Line(1, Values().Path(CText(d->databaseFullPath).c_str()), "databaseFullPath");
    WriteQuotedIfAny(out, d->odbcDataSourceName, "odbcDataSourceName");
    WriteQuotedIfAny(out, d->odbcUserId, "odbcUserId");
    WritePassword(out, d->odbcPassword, "odbcPassword");
    // Written even when empty: a text without it reads back the default "URL".
    out.Line(1, Values().Quoted(d->httpDataSourceName), "httpDataSourceName");
    WriteQuotedIfAny(out, d->httpUserId, "httpUserId");
    WritePassword(out, d->httpPassword, "httpPassword");
    out.Line(1, Values().Number(d->lastUpdate), "lastUpdate");
    WriteFieldTable(out, d);
    WriteQuotedIfAny(out, d->keyField, "keyField");
    out.Line(1, Values().Flag(d->useKeyfieldCase), "useKeyfieldCase");
    const struct {
        const FlaggedText256* field;
        const char* keyword;
    } scripts[] = {{&d->sqlPrologue, "sqlPrologue"}, {&d->sqlEpilogue, "sqlEpilogue"},
                   {&d->sqlRowCount, "sqlRowCount"}, {&d->reqPrologue, "reqPrologue"},
                   {&d->reqEpilogue, "reqEpilogue"}, {&d->reqRowCount, "reqRowCount"}};
    // A script that is switched off is written with its text too, so the text survives the round
    // trip.
    for (const auto& script : scripts)
        out.Line(1, Values().Flag(script.field->on).Quoted(script.field->text), script.keyword);
    out.Line(1, Values().Number(d->dataAccessMode), "dataAccessMode");
    // A bare keyword: its presence is the value, and nothing is written for the off state.
    if (d->moduleSourceUnconfirmed) out.Line(1, "moduleSourceUnconfirmed");
    out.Line(1, Values().Number(d->dataType), "dataType");
    out.Line(1, Values().Number(d->fileType), "fileType");
    // Likewise: a text without it reads back the default ",".
    out.Line(1, Values().Quoted(d->fDelimiter), "fDelimiter");
    out.Line(1, Values().Flag(d->textQualifierOn).Quoted(d->textQualifier), "textQualifier");
    out.Line(1, Values().Flag(d->vtTranslationOn).Quoted(d->vtTranslation), "vtTranslation");
    // The values carry no names, so position alone tells them apart: the export pair first, then
    // the import pair.
    out.Line(1,
             Values()
                 .Flag(d->exportTransTableOn)
                 .Quoted(d->exportTransTable)
                 .Flag(d->importTransTableOn)
                 .Quoted(d->importTransTable),
             "transTable");
    // Here the second pair stands before the first; changing the order would exchange the two sets
    // in texts already written.
    out.Line(1, Values().Flag(d->bsrSetOn2).Quoted(d->bsrSet2).Flag(d->bsrSetOn1).Quoted(d->bsrSet1), "bsrSet");
    out.Line(1, Values().Flag(d->ruleSetOn).Quoted(d->ruleSet), "ruleSet");
    // A null block writes no statement, while an existing block of size 0 is written as an empty
    // quoted value, which keeps the two cases apart.
    if (d->ruleSetData) WriteHexBlock(out, d->ruleSetData, "ruleSetData");
    if (d->ruleSetData2) WriteHexBlock(out, d->ruleSetData2, "ruleSetData2");
    out.Line(1, Values().Number(d->osType), "osType");
    // The enable keyword also follows fieldSearch and currency, so these lines must stay directly
    // behind the statement that opens their section.
    out.Line(1, "pictureSearch");
    out.Line(2, Values().Flag(d->pictureSearch.enable), "enable");
    if (d->pictureSearch.searchPath[0])
        out.Line(2, Values().Quoted(CText(d->pictureSearch.searchPath)), "searchPath");
    out.Line(2, Values().Flag(d->pictureSearch.subDirs), "subDirs");
    out.Blank();
}

void WriteSearchCriteria(LineWriter& out, const SearchCriteria* c) {
    // Set before the first line, so that a refusal of the name itself is already reported under
    // this entry.
    out.Entry(c->name);
    out.Line(1, Values().Quoted(c->name), "searchCriteria");
    // A prefix or suffix that is off is left out together with its text, unlike the fragments
    // below, which write flag and text in either state.
    if (c->prefixOn) out.Line(2, Values().Quoted(c->prefix), "prefix");
    if (c->suffixOn) out.Line(2, Values().Quoted(c->suffix), "suffix");
    out.Line(2, Values().Word(ContextWord(c->context)), "context");
    if (c->caseSense) out.Line(2, "caseSense");
    out.Line(2, Values().Flag(c->sqlFragment.on).Quoted(c->sqlFragment.text), "sqlFragment");
    out.Line(2, Values().Flag(c->reqFragment.on).Quoted(c->reqFragment.text), "reqFragment");
    for (const FieldSearchSlot& slot : c->slots) {
        // The first slot with an empty search string ends the list, so used slots must stand
        // together from the front: with slots 0 and 2 filled, only slot 0 is written.
        if (slot.string[0] == 0) break;
        out.Line(2, Values().Quoted(slot.field), "fieldSearch");
        out.Line(3, Values().Quoted(slot.string), "string");
        if (slot.enable) out.Line(3, "enable");
    }
    out.Blank();
}

void WriteExtractionRecord(LineWriter& out, const ExtractionRecord* e) {
    out.Entry(e->name);
    out.Line(1, Values().Quoted(e->name), "extractionRecord");
    // The three colour numbers come first and the flag last, all under the flag's keyword.
    out.Line(2, Values().Number(e->color[0]).Number(e->color[1]).Number(e->color[2]).Flag(e->useColorAttr),
             "useColorAttr");
    // These five are written only when set; a missing keyword stands for off.
    if (e->locked) out.Line(2, "locked");
    if (e->mailMerge) out.Line(2, "mailMerge");
    if (e->ignoreLink) out.Line(2, "ignoreLink");
    if (e->associateMe) out.Line(2, "associateMe");
    if (e->shared) out.Line(2, "shared");
    out.Line(2, Values().Number(e->nodata), "nodata");
    out.Line(2, Values().Number(e->deleteline), "deleteline");
    out.Line(2, Values().Quoted(e->nodatastring), "nodatastring");
    out.Line(2, Values().Number(e->missingasset), "missingasset");
    // This field is NUL-terminated, unlike the length-prefixed texts around it, and so goes
    // through CText.
    if (e->missingassetstring[0]) out.Line(2, Values().Quoted(CText(e->missingassetstring)), "missingassetstring");
    if (e->notes[0]) out.Line(2, Values().Quoted(e->notes), "notes");
    out.Line(2, Values().Number(e->pdfExportType), "pdfExportType");
    out.Line(2, Values().Number(e->type), "type");
    out.Line(2,
             Values()
                 .Number(e->magicKey[0])
                 .Number(e->magicKey[1])
                 .Number(e->magicKey[2])
                 .Quoted(e->magicKeyText),
             "magicKey");
    if (e->prefixOn) out.Line(2, Values().Quoted(e->prefix), "prefix");
    if (e->suffixOn) out.Line(2, Values().Quoted(e->suffix), "suffix");
    // Derived rather than stored: TRUE exactly when importFilter equals kImportFilterXpressTags.
    // The next statement carries the number itself, so the two agree by construction.
    out.Line(2, Values().Flag(e->importFilter == kImportFilterXpressTags), "xpressTags");
    out.Line(2, Values().Number(e->importFilter), "importFilter");
    out.Line(2, Values().Number(e->articleImportFilter), "articleImportFilter");
    out.Line(2, Values().Flag(e->resetStyles), "resetStyles");
    out.Line(2, Values().Flag(e->isafile), "isafile");
    out.Line(2, Values().Number(e->dataFunction).Quoted(e->dataFunctionName), "dataFunction");
    // Unlike dataFunction above, this statement has a flag between the number and the name.
    out.Line(2, Values().Number(e->dataFormat).Flag(e->dataFormatOn).Quoted(e->dataFormatName), "dataFormat");
    out.Line(2, Values().Number(e->picturePosition), "picturePosition");
    out.Line(2, Values().Number(e->hAlign), "hAlign");
    out.Line(2, Values().Number(e->vAlign), "vAlign");
    out.Line(2, Values().Quoted(e->field), "field");
    out.Line(2, Values().Flag(e->sqlFragment.on).Quoted(e->sqlFragment.text), "sqlFragment");
    out.Line(2, Values().Flag(e->reqFragment.on).Quoted(e->reqFragment.text), "reqFragment");
    out.Line(2, Values().Number(e->pictureBoxAction), "pictureBoxAction");
    out.Line(2, Values().Flag(e->addPicBoxToGroup), "addPicBoxToGroup");
    out.Line(2, Values().Number(e->importPosition), "importPosition");
    out.Blank();
}

void WriteStyleRecord(LineWriter& out, const StyleRecord* s) {
    out.Entry(s->name);
    out.Line(1, Values().Quoted(s->name), "styleRecord");
    out.Line(2, Values().Flag(s->checkPrice), "checkPrice");
    // Each price is followed by its own currency, so the order of the sections alone keeps a pair
    // together.
    for (const PricePair& pair : s->pairs) {
        const PriceFormat& p = pair.price;
        out.Line(2, "price");
        out.Line(3, Values().Word(FormatWord(p.format)), "format");
        // The first value is a constant, not a field of the record; the record's flag is the
        // second.
        out.Line(3, Values().Word("FALSE").Flag(p.underline), "underline");
        out.Line(3, Values().Number(p.useRadix), "useRadix");
        // The second amount stands before the first, and the flag comes last.
        out.Line(3, Values().Number(p.specialCentsSecond).Number(p.specialCentsFirst).Flag(p.specialCents),
                 "specialCents");
        out.Line(3, Values().Number(p.kernCentsAmount).Flag(p.kernCents), "kernCents");
        out.Line(3, Values().Quoted(p.xpressTagString), "xpressTagString");
        const CurrencySymbol& c = pair.currency;
        out.Line(2, "currency");
        out.Line(3, Values().Flag(c.enable), "enable");
        out.Line(3, Values().Quoted(c.string), "string");
        out.Line(3, Values().Flag(c.insAfter), "insAfter");
        out.Line(3, Values().Flag(c.superior), "superior");
        out.Line(3, Values().Number(c.offset).Number(c.size).Flag(c.sizeSymbol), "sizeSymbol");
        out.Line(3, Values().Number(c.kernAmount).Flag(c.kernSymbol), "kernSymbol");
    }
    out.Blank();
}

}  // namespace

const RecordDefinitionRefusal& LastRecordDefinitionRefusal() { return gRefusal; }

// Takes the values as finished text: nothing is quoted, escaped or checked here, so the caller
// must have done it. Each call appends to the handle at once, without the gathering LineWriter
// does.
int16_t WriteStatementLine(const uint8_t* values, int32_t length, const char* keyword, int indent, int blankLines,
                           int16_t file, MemHandle handle, int16_t status) {
    if (status) return status;
    const std::string line = FormatLine(values, length, keyword, indent, blankLines);
    // A failed file write returns before the handle is touched.
    if (file > 0 && WriteToFile(file, line) != 0) return 47;
    return handle ? AppendToHandle(handle, line) : 0;
}

int16_t WriteRecordDefinition(const RecordDefinition* definition, int16_t file, MemHandle handle, int16_t status) {
    if (status) return status;
    // A null definition counts as nothing to write and succeeds; the refusal of an earlier write
    // then stays in place.
    if (!definition) return 0;
    gRefusal = RecordDefinitionRefusal{};
    LineWriter out(definition, file, handle);
    WriteDefinitionBlock(out, definition);
    // Each of the three entry lists ends at its first null pointer or at its maximum, so entries
    // must be packed from the front. After a failure these calls still run but add no lines.
    for (int i = 0; i < kMaxSearchCriteria && definition->searchCriteria[i]; ++i)
        WriteSearchCriteria(out, definition->searchCriteria[i]);
    for (int i = 0; i < kMaxExtractionRecords && definition->extractionRecords[i]; ++i)
        WriteExtractionRecord(out, definition->extractionRecords[i]);
    for (int i = 0; i < kMaxStyleRecords && definition->styleRecords[i]; ++i)
        WriteStyleRecord(out, definition->styleRecords[i]);
    out.Blank();
    // Needed on every path that created the writer, since lines for the handle may still be
    // waiting.
    return out.Finish();
}
