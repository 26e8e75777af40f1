// Reading record-definition text into a set: statement handlers and the
// chunk loop.
#include <cstddef>
#include <cstring>
#include <string>

#include "files/FileCalls.h"
#include "memory/Pointers.h"
#include "records/definitions/PasswordText.h"
#include "records/definitions/RecordDefinitionText.h"
#include "strings/Numbers.h"
#include "strings/PStr255.h"
#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"

namespace {

// The section that receives the next plain statement. None means that statements are dropped until
// a section keyword opens another one.
enum class Target { None, Definition, PictureSearch, SearchCriteria, Slot, Extraction, Style, Price, Currency };

// Reading position, kept from one statement to the next. The target tells which of the pointers
// and indexes is in use; the counters limit how many parts a definition or style record may open.
struct Reader {
    RecordDefinitionSet* set = nullptr;
    RecordDefinitionTokenState* tokens = nullptr;
    RecordDefinition* definition = nullptr;
    ExtractionRecord* extraction = nullptr;
    SearchCriteria* criteria = nullptr;
    int slot = -1;
    StyleRecord* style = nullptr;
    int price = -1;
    int currency = -1;
    Target target = Target::None;
    int pictureSearchCount = 0;
    int priceCount = 0;
    int currencyCount = 0;
};

bool EqualsNoCase(const uint8_t* text, const char* word) { return EqualCStrPStrNoCase(word, text) == 0; }

// The values of one statement, reached from the keyword's side: value 0 is
// the one next to the keyword.
class Statement {
public:
    // The keyword is the last token, so the number of values is one less than the number of
    // tokens.
    Statement(const RecordDefinitionToken* tokens, int32_t count) : tokens_(tokens), values_(count - 1) {}

    int32_t Count() const { return values_; }
    bool Has(int i) const { return i >= 0 && i < values_; }
    // Counts backwards from the keyword: with the tokens a, b, keyword there are two values,
    // Raw(0) is b and Raw(1) is a. There is no range check, so ask Has first.
    const RecordDefinitionToken& Raw(int i) const { return tokens_[values_ - 1 - i]; }
    // The i-th value counted in text order.
    const RecordDefinitionToken& InOrder(int i) const { return tokens_[i]; }

    // A missing value reads as an empty text. The buffer must hold 256 bytes.
    void Text(int i, uint8_t* value) const {
        if (Has(i))
            UnquoteToken(Raw(i).bytes, Raw(i).length, value, nullptr);
        else
            value[0] = 0;
    }
    // A missing value is neither true nor false, so callers can treat absence as a third case.
    bool IsTrue(int i) const {
        PStr255 value;
        Text(i, value);
        return Has(i) && EqualsNoCase(value, "true");
    }
    bool IsFalse(int i) const {
        PStr255 value;
        Text(i, value);
        return Has(i) && EqualsNoCase(value, "false");
    }
    bool IsWord(int i, const char* word) const {
        PStr255 value;
        Text(i, value);
        return Has(i) && EqualsNoCase(value, word);
    }
    // A decimal run with an optional sign, up to the first colon.
    bool Number(int i, int32_t* number) const {
        if (!Has(i)) return false;
        PStr255 value;
        Text(i, value);
        int32_t length = 0;
        while (length < value[0] && value[1 + length] != ':') ++length;
        // Parsing stops at the colon, so "12:ab" gives 12.
        return ParseDecimalLong(value + 1, length, number) == 0;
    }
    bool Number16(int i, int16_t* number) const {
        int32_t value = 0;
        // A number outside 16 bits counts as unreadable and is not cut down: 40000 leaves the
        // caller's field as it was.
        if (!Number(i, &value) || value < INT16_MIN || value > INT16_MAX) return false;
        *number = static_cast<int16_t>(value);
        return true;
    }

private:
    const RecordDefinitionToken* tokens_;
    int32_t values_;
};

// For fields that may hold more than the 255 bytes a Pascal string can carry.
std::string LongValue(const RecordDefinitionToken& token) {
    return UnquoteTokenWhole(token.bytes, token.length, nullptr);
}

// Stores a value into a text field of `capacity` bytes, cut to capacity - 1;
// the rest of the field is cleared.
void StoreText(uint8_t* field, std::size_t capacity, const uint8_t* value) {
    const int16_t n = CopySpanToPStr(field, value[0], value + 1, static_cast<int32_t>(capacity));
    // With a capacity of 32 and a value of 5 characters this clears the 26 bytes from offset 6 to
    // 31, so no part of a longer old value remains.
    std::memset(field + 1 + n, 0, capacity - 1 - static_cast<std::size_t>(n));
}

template <std::size_t N>
void StoreTextValue(uint8_t (&field)[N], const Statement& s, int i) {
    PStr255 value;
    s.Text(i, value);
    StoreText(field, N, value);
}

template <std::size_t N>
void StoreCText(char (&field)[N], const std::string& value) {
    // One byte is held back, so the clearing below covers at least the terminating NUL.
    const std::size_t n = value.size() < N - 1 ? value.size() : N - 1;
    std::memcpy(field, value.data(), n);
    std::memset(field + n, 0, N - n);
}

// Rule A: the flag is on unless the value before the text says otherwise.
void RuleA(uint8_t* flag, const Statement& s, int i) { *flag = (!s.Has(i) || s.IsTrue(i)) ? 1 : 0; }

// Rule B: false (statement ends, flag unchanged) when the value is missing.
bool RuleB(uint8_t* flag, const Statement& s, int i) {
    if (!s.Has(i)) return false;
    *flag = s.IsTrue(i) ? 1 : 0;
    return true;
}

// Flags that are on when their value is missing or "true".
uint8_t OnUnlessOtherwise(const Statement& s) { return (!s.Has(0) || s.IsTrue(0)) ? 1 : 0; }

// Any other word, or no value, leaves the flag as it is.
void SetTrueFalse(uint8_t* flag, const Statement& s) {
    if (s.IsTrue(0))
        *flag = 1;
    else if (s.IsFalse(0))
        *flag = 0;
}


void FlaggedText(FlaggedText256* field, const Statement& s) {
    // The text stands next to the keyword and the flag before it: false, "x", sqlPrologue; stores
    // x switched off, while "x", sqlPrologue; stores it switched on. Without a text nothing
    // changes.
    if (!s.Has(0)) return;
    StoreTextValue(field->text, s, 0);
    RuleA(&field->on, s, 1);
}

// Entry lists stay in ascending case-sensitive name order; a new entry goes
// before the first greater name, so equal names follow the existing ones.
template <class Entry>
void InsertSorted(Entry** slots, int used, Entry* entry) {
    // The caller must make sure that used is below the capacity, since the shift writes to
    // slots[used]. Adding B to A and C gives position 1, and C moves to 2.
    int at = 0;
    while (at < used && ComparePStr(slots[at]->name, entry->name) <= 0) ++at;
    for (int i = used; i > at; --i) slots[i] = slots[i - 1];
    slots[at] = entry;
}

template <class Entry>
int CountUsed(Entry* const* slots, int capacity) {
    // Entries are packed from the front, so the first null slot ends the list.
    int used = 0;
    while (used < capacity && slots[used]) ++used;
    return used;
}

// ---- sections -------------------------------------------------------------

void ClearCurrentEntries(Reader& r) {
    // Everything is dropped together, so that a new section cannot write into an entry of the one
    // before. The definition itself stays current.
    r.extraction = nullptr;
    r.criteria = nullptr;
    r.slot = -1;
    r.style = nullptr;
    r.price = r.currency = -1;
}

int16_t OpenDefinition(Reader& r, const Statement& s) {
    PStr255 name;
    s.Text(0, name);
    // A definition without a name changes nothing; the section that was open stays open.
    if (!s.Has(0) || name[0] == 0) return 0;
    RecordDefinition* definition = nullptr;
    const int16_t status = InsertNewRecordDefinition(r.set, name, &definition, 0);
    // A nonzero status goes back through the tokenizer and ends the whole read.
    if (status) return status;
    r.definition = definition;
    ClearCurrentEntries(r);
    r.target = Target::Definition;
    // Starts again for each definition, which allows each its own picture search.
    r.pictureSearchCount = 0;
    return 0;
}

// Allocates a zeroed entry named by the statement's value; null when the
// statement is to be dropped (no definition, no name, list full).
template <class Entry>
int16_t NewEntry(Reader& r, const Statement& s, Entry** slots, int capacity, int16_t noMemory, Entry** result) {
    *result = nullptr;
    // Closed before the checks, so that if this entry is dropped, the statements that follow it
    // are dropped too and do not change the previous entry.
    r.target = Target::None;
    ClearCurrentEntries(r);
    // Callers pass null slots when there is no definition; this test must stay ahead of the first
    // use of slots.
    if (!r.definition || !s.Has(0)) return 0;
    const int used = CountUsed(slots, capacity);
    // Entries beyond the capacity are skipped without an error, so the rest of the text is still
    // read.
    if (used >= capacity) return 0;
    auto* entry = static_cast<Entry*>(NewPoolPtr(sizeof(Entry), &r.set->pool));
    if (!entry) return noMemory;
    // The reader relies on zeroed memory: flags that the text does not mention are off, and unused
    // slots look empty.
    std::memset(entry, 0, sizeof(Entry));
    StoreTextValue(entry->name, s, 0);
    InsertSorted(slots, used, entry);
    *result = entry;
    return 0;
}

int16_t OpenExtractionRecord(Reader& r, const Statement& s) {
    ExtractionRecord* entry = nullptr;
    const int16_t status = NewEntry(r, s, r.definition ? r.definition->extractionRecords : nullptr,
                                    kMaxExtractionRecords, 44, &entry);
    if (entry) {
        // Zero is not the wanted default here, so it is set before the record's own statements can
        // change it.
        entry->articleImportFilter = kImportFilterXpressTags;
        r.extraction = entry;
        r.target = Target::Extraction;
    }
    return status;
}

int16_t OpenSearchCriteria(Reader& r, const Statement& s) {
    SearchCriteria* entry = nullptr;
    const int16_t status =
        NewEntry(r, s, r.definition ? r.definition->searchCriteria : nullptr, kMaxSearchCriteria, 43, &entry);
    if (entry) {
        r.criteria = entry;
        r.target = Target::SearchCriteria;
    }
    return status;
}

int16_t OpenStyleRecord(Reader& r, const Statement& s) {
    StyleRecord* entry = nullptr;
    const int16_t status =
        NewEntry(r, s, r.definition ? r.definition->styleRecords : nullptr, kMaxStyleRecords, 98, &entry);
    if (entry) {
        InitNewStyleRecord(entry);
        r.style = entry;
        // The counters belong to one style record, so each record can fill all of its pairs.
        r.priceCount = r.currencyCount = 0;
        r.target = Target::Style;
    }
    return status;
}

void OpenPictureSearch(Reader& r) {
    // Accepted straight after a definition's own statements, and once per definition. The old
    // target has to be read before it is reset, as in the two functions below.
    const bool allowed = r.target == Target::Definition || r.target == Target::PictureSearch;
    r.target = Target::None;
    if (!allowed || r.pictureSearchCount > 0) return;
    ++r.pictureSearchCount;
    r.target = Target::PictureSearch;
}

void OpenFieldSearch(Reader& r, const Statement& s) {
    const bool allowed = r.criteria && (r.target == Target::SearchCriteria || r.target == Target::Slot);
    r.target = Target::None;
    if (!allowed || !s.Has(0)) return;
    // Finds the place after the last named slot and not the first gap, so the slots keep the order
    // of the text.
    int next = 0;
    for (int i = 0; i < kFieldSearchSlots; ++i)
        if (r.criteria->slots[i].field[0]) next = i + 1;
    // With all slots taken the target stays None, so the strings meant for this search are dropped
    // as well.
    if (next >= kFieldSearchSlots) return;
    StoreTextValue(r.criteria->slots[next].field, s, 0);
    r.slot = next;
    r.target = Target::Slot;
}

void OpenPricePart(Reader& r, bool price) {
    const bool allowed =
        r.style && (r.target == Target::Style || r.target == Target::Price || r.target == Target::Currency);
    r.target = Target::None;
    if (!allowed) return;
    // Prices and currency symbols are counted apart, and the nth of each share pair n. The order
    // price, price, currency therefore fills the prices of pairs 0 and 1 and the symbol of pair 0.
    int& count = price ? r.priceCount : r.currencyCount;
    if (count >= kPricePairs) return;
    (price ? r.price : r.currency) = count++;
    r.target = price ? Target::Price : Target::Currency;
}

// ---- definition statements ------------------------------------------------

void FieldEntries(RecordDefinition* d, const Statement& s) {
    // The count is taken from the table itself, so several fieldName statements add to the same
    // table.
    int used = 0;
    while (used < kMaxFieldEntries && d->fieldName[used].name[0]) ++used;
    for (int v = 0; v < s.Count(); ++v) {
        // Taken in text order; together with the insertion after equal names this keeps entries of
        // the same name in the order of the text.
        const RecordDefinitionToken& token = s.InOrder(v);
        int32_t colon = 0;
        while (colon < token.length && token.bytes[colon] != ':') ++colon;
        int32_t number = 0;
        // The part before the colon must be a number that fits 16 bits, otherwise this one entry
        // is skipped and the others are still read.
        if (ParseDecimalLong(token.bytes, colon, &number) != 0 || number < INT16_MIN || number > INT16_MAX)
            continue;
        // The name runs from after the colon to the next one; a value without
        // a colon has none (and nothing past the token is looked at).
        const int32_t start = colon < token.length ? colon + 1 : token.length;
        int32_t end = start;
        while (end < token.length && token.bytes[end] != ':') ++end;
        const int32_t span = end - start;
        uint8_t quoted = 0;
        const std::string text = UnquoteTokenWhole(token.bytes + start, span, &quoted);
        uint8_t name[32] = {0};
        const int16_t n = CopySpanToPStr(name, static_cast<int32_t>(text.size()), text.data(), sizeof name);
        int32_t code = 0;
        // A bare number stands for a character code: 3:65 names the field "A", while 3:"65" keeps
        // the name 65. Numbers from 256 up stay as text.
        if (!quoted && n > 0 && ParseDecimalLong(name + 1, n, &code) == 0 && code >= 0 && code < 256) {
            name[0] = 1;
            name[1] = static_cast<uint8_t>(code);
        }
        // An entry without a name would end the table for every reader.
        if (name[0] == 0) continue;
        if (used >= kMaxFieldEntries) continue;
        int at = 0;
        while (at < used && ComparePStr(d->fieldName[at].name, name) <= 0) ++at;
        // The ranges overlap, hence memmove. There is room for the shift because used is below the
        // limit here.
        std::memmove(&d->fieldName[at + 1], &d->fieldName[at], sizeof(FieldEntry) * (used - at));
        d->fieldName[at].number = static_cast<int16_t>(number);
        std::memcpy(d->fieldName[at].name, name, sizeof name);
        ++used;
    }
}

// Character codes that spell a delimiter, in text order; false when a value
// is not a number.
bool DelimiterCodes(const Statement& s, std::string* spelled) {
    for (int v = 0; v < s.Count(); ++v) {
        int32_t code = 0;
        // Number counts from the keyword, so the index is turned round to get text order. For 13,
        // 10, recordDelimiter; the first pass asks for value 1, which is 13, and the second for
        // value 0, which is 10.
        if (!s.Number(s.Count() - 1 - v, &code)) return false;
        // A code outside a byte becomes NUL, which matches none of the delimiters the callers
        // compare with.
        spelled->push_back(code >= 0 && code < 256 ? static_cast<char>(code) : '\0');
    }
    return true;
}

void Password(uint8_t* field, const Statement& s) {
    if (!s.Has(0)) return;
    // Taken uncut, because a protected text that has lost its end could not be turned back.
    const std::string value = LongValue(s.Raw(0));
    std::string secret;
    if (IsProtectedPasswordText(value)) {
        // A text protected for someone else (or damaged) leaves it empty.
        if (!UnprotectPasswordText(value, &secret)) secret.clear();
    } else {
        secret = value;  // a plain password of an older text
    }
    CopySpanToPStr(field, static_cast<int32_t>(secret.size()), secret.data(), 256);
    secret.assign(secret.size(), '\0');
}

int16_t RuleData(Reader& r, const Statement& s, bool second) {
    if (!s.Has(0)) return 0;
    RecordDefinition* d = r.definition;
    const RecordDefinitionToken& token = s.Raw(0);
    uint8_t* block = second ? d->ruleSetData2 : d->ruleSetData;
    // On success the decoder has released the old block and block points to the new one, so the
    // field must be updated. On failure the old block is still there and the field is left alone.
    int16_t status = DecodeHexBlock(&r.set->pool, token.bytes, token.length, &block, 0);
    if (status) return status;
    if (second) {
        d->ruleSetData2 = block;
        return 0;
    }
    d->ruleSetData = block;
    // Older texts carry only the first block; the second starts as its copy.
    if (!d->ruleSetData2 || GetPtrSize(d->ruleSetData2) == 0) {
        uint8_t* copy = d->ruleSetData2;
        // The token is decoded a second time because each field needs a block of its own:
        // replacing one block frees it, which would leave a shared pointer dangling. A
        // ruleSetData2 statement that follows replaces this copy.
        status = DecodeHexBlock(&r.set->pool, token.bytes, token.length, &copy, 0);
        if (!status) d->ruleSetData2 = copy;
    }
    return status;
}

int16_t DefinitionStatement(Reader& r, const uint8_t* kw, const Statement& s) {
    RecordDefinition* d = r.definition;
    // During an import the path statements are recognised but store nothing.
    const bool paths = !r.tokens->pathsIgnored;
    if (EqualsNoCase(kw, "databasePath")) {
        if (paths && s.Has(0)) StoreCText(d->databasePath, LongValue(s.Raw(0)));
    } else if (EqualsNoCase(kw, "databaseFullPath")) {
        if (paths && s.Has(0)) StoreCText(d->databaseFullPath, LongValue(s.Raw(0)));
    } else if (EqualsNoCase(kw, "odbcDataSourceName")) {
        if (s.Has(0)) StoreTextValue(d->odbcDataSourceName, s, 0);
    } else if (EqualsNoCase(kw, "odbcUserId")) {
        if (s.Has(0)) StoreTextValue(d->odbcUserId, s, 0);
    } else if (EqualsNoCase(kw, "odbcPassword")) {
        Password(d->odbcPassword, s);
    } else if (EqualsNoCase(kw, "httpDataSourceName")) {
        if (s.Has(0)) StoreTextValue(d->httpDataSourceName, s, 0);
    } else if (EqualsNoCase(kw, "httpUserId")) {
        if (s.Has(0)) StoreTextValue(d->httpUserId, s, 0);
    } else if (EqualsNoCase(kw, "httpPassword")) {
        Password(d->httpPassword, s);
    } else if (EqualsNoCase(kw, "lastUpdate")) {
        int32_t value;
        // As with the other numbers here, an unreadable value leaves the field unchanged.
        if (s.Number(0, &value)) d->lastUpdate = value;
    } else if (EqualsNoCase(kw, "fieldName")) {
        FieldEntries(d, s);
    } else if (EqualsNoCase(kw, "keyField")) {
        if (s.Has(0)) StoreTextValue(d->keyField, s, 0);
    } else if (EqualsNoCase(kw, "useKeyfieldCase")) {
        if (s.Has(0)) d->useKeyfieldCase = s.IsTrue(0) ? 1 : 0;
    } else if (EqualsNoCase(kw, "sqlPrologue")) {
        FlaggedText(&d->sqlPrologue, s);
    } else if (EqualsNoCase(kw, "sqlEpilogue")) {
        FlaggedText(&d->sqlEpilogue, s);
    } else if (EqualsNoCase(kw, "sqlRowCount")) {
        FlaggedText(&d->sqlRowCount, s);
    } else if (EqualsNoCase(kw, "reqPrologue")) {
        FlaggedText(&d->reqPrologue, s);
    } else if (EqualsNoCase(kw, "reqEpilogue")) {
        FlaggedText(&d->reqEpilogue, s);
    } else if (EqualsNoCase(kw, "reqRowCount")) {
        FlaggedText(&d->reqRowCount, s);
    } else if (EqualsNoCase(kw, "dataAccessMode")) {
        int16_t value;
        if (s.Number16(0, &value)) d->dataAccessMode = value;
    } else if (EqualsNoCase(kw, "moduleSourceUnconfirmed")) {
        // The keyword alone sets the mark; its values are not looked at, so a text cannot switch
        // it off this way.
        d->moduleSourceUnconfirmed = 1;
    } else if (EqualsNoCase(kw, "dataType")) {
        int16_t value;
        if (s.Number16(0, &value)) d->dataType = value;
    } else if (EqualsNoCase(kw, "fileType")) {
        int16_t value;
        if (s.Number16(0, &value)) d->fileType = value;
    } else if (EqualsNoCase(kw, "osType")) {
        int16_t value;
        if (s.Number16(0, &value)) d->osType = value;
    } else if (EqualsNoCase(kw, "fDelimiter")) {
        if (s.Has(0)) StoreTextValue(d->fDelimiter, s, 0);
    } else if (EqualsNoCase(kw, "fieldDelimiter")) {
        std::string codes;
        if (DelimiterCodes(s, &codes)) {
            // Just a single tab or a single comma selects a file type: 9, fieldDelimiter; gives 0.
            // Other spellings leave the type as it was.
            if (codes == "\t") d->fileType = 0;
            if (codes == ",") d->fileType = 1;
        }
    } else if (EqualsNoCase(kw, "recordDelimiter")) {
        std::string codes;
        if (DelimiterCodes(s, &codes)) {
            // The codes must match as a whole: 13 gives 0, 13 followed by 10 gives 1, and 10 alone
            // gives 2.
            if (codes == "\r") d->osType = 0;
            if (codes == "\r\n") d->osType = 1;
            if (codes == "\n") d->osType = 2;
        }
    } else if (EqualsNoCase(kw, "textQualifier")) {
        if (s.Has(0)) {
            StoreTextValue(d->textQualifier, s, 0);
            RuleA(&d->textQualifierOn, s, 1);
        }
    } else if (EqualsNoCase(kw, "vtTranslation")) {
        if (s.Has(0)) StoreTextValue(d->vtTranslation, s, 0);
        // The keyword switches this flag off, with or without a name.
        d->vtTranslationOn = 0;
    } else if (EqualsNoCase(kw, "transTable")) {
        if (!s.Has(0)) return 0;
        StoreTextValue(d->importTransTable, s, 0);
        // Read outwards from the keyword: import name, import flag, export name, export flag. So
        // true, "B", false, "A", transTable; stores A switched off for import and B switched on
        // for export. The first missing value ends the statement.
        if (!RuleB(&d->importTransTableOn, s, 1) || !s.Has(2)) return 0;
        StoreTextValue(d->exportTransTable, s, 2);
        RuleB(&d->exportTransTableOn, s, 3);
    } else if (EqualsNoCase(kw, "bsrSet")) {
        if (!s.Has(0)) return 0;
        StoreTextValue(d->bsrSet1, s, 0);
        // Same layout as transTable: first name, its flag, second name, its flag, counted from the
        // keyword.
        if (!RuleB(&d->bsrSetOn1, s, 1) || !s.Has(2)) return 0;
        StoreTextValue(d->bsrSet2, s, 2);
        RuleB(&d->bsrSetOn2, s, 3);
    } else if (EqualsNoCase(kw, "ruleSet")) {
        if (!s.Has(0)) return 0;
        StoreTextValue(d->ruleSet, s, 0);
        // Without a flag value the name is replaced and the flag keeps its state.
        RuleB(&d->ruleSetOn, s, 1);
    } else if (EqualsNoCase(kw, "ruleSetData")) {
        return RuleData(r, s, false);
    } else if (EqualsNoCase(kw, "ruleSetData2")) {
        return RuleData(r, s, true);
    }
    // maxFields is read and discarded; other keywords drop the statement.
    return 0;
}

int16_t Signature(Reader& r, const Statement& s) {
    if (!s.Has(0)) return 0;
    // Before the first definition a signature just identifies the text. Later it is also stored,
    // but inside a definition's own statements only; within an entry it is ignored.
    if (r.definition) {
        if (r.target != Target::Definition) return 0;
        PStr255 value;
        s.Text(0, value);
        // One byte more than the text, for the length byte. The old signature is released after
        // the new copy exists.
        auto* copy = static_cast<uint8_t*>(NewPoolPtr(value[0] + 1u, &r.set->pool));
        if (!copy) return 42;
        std::memcpy(copy, value, value[0] + 1u);
        DisposePoolPtr(r.definition->signature, &r.set->pool);
        r.definition->signature = copy;
    }
    // ReadRecordDefinitionStream needs this to read past the first chunk and to accept the text at
    // the end.
    r.tokens->signatureSeen = 1;
    return 0;
}

// ---- entry statements -----------------------------------------------------

void PictureSearchStatement(PictureSearch* p, const uint8_t* kw, const Statement& s) {
    if (EqualsNoCase(kw, "enable")) {
        p->enable = OnUnlessOtherwise(s);
    } else if (EqualsNoCase(kw, "searchPath")) {
        if (s.Has(0)) StoreCText(p->searchPath, LongValue(s.Raw(0)));
    } else if (EqualsNoCase(kw, "subDirs")) {
        p->subDirs = OnUnlessOtherwise(s);
    }
}

void SearchCriteriaStatement(SearchCriteria* c, const uint8_t* kw, const Statement& s) {
    if (EqualsNoCase(kw, "prefix")) {
        if (s.Has(0)) {
            StoreTextValue(c->prefix, s, 0);
            // Giving a prefix switches it on; this statement has no flag value of its own.
            c->prefixOn = 1;
        }
    } else if (EqualsNoCase(kw, "suffix")) {
        if (s.Has(0)) {
            StoreTextValue(c->suffix, s, 0);
            c->suffixOn = 1;
        }
    } else if (EqualsNoCase(kw, "context")) {
        // No value counts as none. An unknown word leaves the setting unchanged.
        if (!s.Has(0) || s.IsWord(0, "none"))
            c->context = 0;
        else if (s.IsWord(0, "and"))
            c->context = 1;
        else if (s.IsWord(0, "or"))
            c->context = 2;
    } else if (EqualsNoCase(kw, "caseSense")) {
        // The keyword alone switches this on, whatever value it carries.
        c->caseSense = 1;
    } else if (EqualsNoCase(kw, "sqlFragment")) {
        FlaggedText(&c->sqlFragment, s);
    } else if (EqualsNoCase(kw, "reqFragment")) {
        FlaggedText(&c->reqFragment, s);
    }
}

void SlotStatement(FieldSearchSlot* slot, const uint8_t* kw, const Statement& s) {
    if (EqualsNoCase(kw, "string")) {
        if (s.Has(0)) StoreTextValue(slot->string, s, 0);
    } else if (EqualsNoCase(kw, "enable")) {
        // A slot starts switched off, its memory being zeroed. A bare enable turns it on; any
        // value other than true turns it off.
        slot->enable = OnUnlessOtherwise(s);
    }
}

bool ExtractionNumber(ExtractionRecord* e, const uint8_t* kw, const Statement& s) {
    // Offsets, not member pointers: the fields of a packed record may stand
    // at odd addresses.
    struct Field {
        const char* keyword;
        std::size_t offset;
    };
    static const Field fields[] = {
        {"nodata", offsetof(ExtractionRecord, nodata)},
        {"deleteline", offsetof(ExtractionRecord, deleteline)},
        {"missingasset", offsetof(ExtractionRecord, missingasset)},
        {"pdfExportType", offsetof(ExtractionRecord, pdfExportType)},
        {"type", offsetof(ExtractionRecord, type)},
        {"importFilter", offsetof(ExtractionRecord, importFilter)},
        {"articleImportFilter", offsetof(ExtractionRecord, articleImportFilter)},
        {"picturePosition", offsetof(ExtractionRecord, picturePosition)},
        {"hAlign", offsetof(ExtractionRecord, hAlign)},
        {"vAlign", offsetof(ExtractionRecord, vAlign)},
        {"pictureBoxAction", offsetof(ExtractionRecord, pictureBoxAction)},
        {"importPosition", offsetof(ExtractionRecord, importPosition)},
    };
    for (const Field& f : fields) {
        if (!EqualsNoCase(kw, f.keyword)) continue;
        int16_t value;
        if (s.Number16(0, &value)) std::memcpy(reinterpret_cast<uint8_t*>(e) + f.offset, &value, sizeof value);
        // True means that the keyword was recognised, even if its number was unreadable and the
        // field kept its value.
        return true;
    }
    return false;
}

// These flags are single bytes, so member pointers do here; alignment does not matter for them.
// The keyword's presence sets the flag and its values are not read.
bool ExtractionPresence(ExtractionRecord* e, const uint8_t* kw) {
    struct Field {
        const char* keyword;
        uint8_t ExtractionRecord::*member;
    };
    static const Field fields[] = {
        {"locked", &ExtractionRecord::locked},       {"mailMerge", &ExtractionRecord::mailMerge},
        {"ignoreLink", &ExtractionRecord::ignoreLink}, {"associateMe", &ExtractionRecord::associateMe},
        {"shared", &ExtractionRecord::shared},
    };
    for (const Field& f : fields) {
        if (!EqualsNoCase(kw, f.keyword)) continue;
        e->*f.member = 1;
        return true;
    }
    return false;
}

void ExtractionStatement(ExtractionRecord* e, const uint8_t* kw, const Statement& s) {
    // The two tables are tried first; what remains has values of a special form.
    if (ExtractionNumber(e, kw, s) || ExtractionPresence(e, kw)) return;
    if (EqualsNoCase(kw, "useColorAttr")) {
        int32_t blue, green, red;
        // From the keyword outwards come the flag, blue, green and red, so the text reads red
        // first: 65535, 0, 0, true, useColorAttr; is pure red, switched on. If one component is
        // missing or out of range, neither the flag nor the colour changes.
        if (s.Number(1, &blue) && s.Number(2, &green) && s.Number(3, &red) && blue >= 0 && blue <= 0xFFFF &&
            green >= 0 && green <= 0xFFFF && red >= 0 && red <= 0xFFFF) {
            e->useColorAttr = s.IsTrue(0) ? 1 : 0;
            e->color[0] = static_cast<uint16_t>(red);
            e->color[1] = static_cast<uint16_t>(green);
            e->color[2] = static_cast<uint16_t>(blue);
        }
    } else if (EqualsNoCase(kw, "nodatastring")) {
        if (s.Has(0)) StoreTextValue(e->nodatastring, s, 0);
    } else if (EqualsNoCase(kw, "missingassetstring")) {
        if (s.Has(0)) StoreCText(e->missingassetstring, LongValue(s.Raw(0)));
    } else if (EqualsNoCase(kw, "notes")) {
        if (s.Has(0)) StoreTextValue(e->notes, s, 0);
    } else if (EqualsNoCase(kw, "magicKey")) {
        if (!s.Has(0)) return;
        StoreTextValue(e->magicKeyText, s, 0);
        int16_t value;
        // Turning the index round stores the numbers in text order: for 1, 2, 3, "k", magicKey;
        // value 1 is 3 and goes to magicKey[2], and value 3 is 1 and goes to magicKey[0].
        for (int i = 0; i < 3; ++i)
            if (s.Number16(1 + i, &value)) e->magicKey[2 - i] = value;
    } else if (EqualsNoCase(kw, "prefix")) {
        if (s.Has(0)) {
            StoreTextValue(e->prefix, s, 0);
            e->prefixOn = 1;
        }
    } else if (EqualsNoCase(kw, "suffix")) {
        if (s.Has(0)) {
            StoreTextValue(e->suffix, s, 0);
            e->suffixOn = 1;
        }
    } else if (EqualsNoCase(kw, "xpressTags")) {
        // Depends on the type read so far, which is 0 in a new record, so the order of the
        // statements matters. A value of false does not reset the filter.
        if (e->type == 0 && s.IsTrue(0)) e->importFilter = kImportFilterXpressTags;
    } else if (EqualsNoCase(kw, "resetStyles")) {
        // Kept whatever the type: the writer writes the type first, and the
        // flag is used for every kind of link.
        SetTrueFalse(&e->resetStyles, s);
    } else if (EqualsNoCase(kw, "isafile")) {
        SetTrueFalse(&e->isafile, s);
    } else if (EqualsNoCase(kw, "dataFunction")) {
        if (!s.Has(0)) return;
        StoreTextValue(e->dataFunctionName, s, 0);
        int16_t value = 0;
        // Unlike the plain number fields, a missing or unreadable number is stored as 0, so the
        // number cannot be left over from an earlier function name.
        e->dataFunction = s.Number16(1, &value) ? value : 0;
    } else if (EqualsNoCase(kw, "dataFormat")) {
        if (!s.Has(0)) return;
        StoreTextValue(e->dataFormatName, s, 0);
        // From the keyword outwards come the name, the flag and the number: 5, true, "n",
        // dataFormat; stores n, switched on, with format 5. Without the flag it is on, and without
        // the number the format is 0.
        RuleA(&e->dataFormatOn, s, 1);
        int16_t value = 0;
        e->dataFormat = s.Number16(2, &value) ? value : 0;
    } else if (EqualsNoCase(kw, "field")) {
        if (s.Has(0)) StoreTextValue(e->field, s, 0);
    } else if (EqualsNoCase(kw, "sqlFragment")) {
        FlaggedText(&e->sqlFragment, s);
    } else if (EqualsNoCase(kw, "reqFragment")) {
        FlaggedText(&e->reqFragment, s);
    } else if (EqualsNoCase(kw, "addPicBoxToGroup")) {
        SetTrueFalse(&e->addPicBoxToGroup, s);
    }
}

void PriceStatement(PriceFormat* p, const uint8_t* kw, const Statement& s) {
    if (EqualsNoCase(kw, "format")) {
        static const char* const words[] = {"none", "dollars", "cents", "all"};
        // The position in the list is the stored value, so cents gives 2; the order of the words
        // must not change. An unknown word leaves the format alone.
        for (int16_t i = 0; i < 4; ++i)
            if (s.IsWord(0, words[i])) p->format = i;
    } else if (EqualsNoCase(kw, "underline")) {
        SetTrueFalse(&p->underline, s);
    } else if (EqualsNoCase(kw, "useRadix")) {
        int16_t value;
        if (s.Number16(0, &value)) p->useRadix = value;
    } else if (EqualsNoCase(kw, "deleteRadix")) {
        // The reverse of useRadix, written to the same field: true or no value stores 0, anything
        // else 1. If a text has both, the later one wins.
        p->useRadix = (!s.Has(0) || s.IsTrue(0)) ? 0 : 1;
    } else if (EqualsNoCase(kw, "specialCents")) {
        int32_t first, second;
        // The flag stands next to the keyword and the numbers before it, so 20, 10, true,
        // specialCents; gives 10 as the first and 20 as the second. All three fields change
        // together or not at all.
        if (s.Number(1, &first) && s.Number(2, &second)) {
            p->specialCents = s.IsTrue(0) ? 1 : 0;
            p->specialCentsFirst = first;
            p->specialCentsSecond = second;
        }
    } else if (EqualsNoCase(kw, "kernCents")) {
        int32_t amount;
        // The flag is taken over only along with a readable amount.
        if (s.Number(1, &amount)) {
            p->kernCents = s.IsTrue(0) ? 1 : 0;
            p->kernCentsAmount = amount;
        }
    } else if (EqualsNoCase(kw, "xpressTagString")) {
        if (s.Has(0)) StoreTextValue(p->xpressTagString, s, 0);
    }
    // superior means nothing in a price format.
}

void CurrencyStatement(CurrencySymbol* c, const uint8_t* kw, const Statement& s) {
    if (EqualsNoCase(kw, "enable")) {
        c->enable = OnUnlessOtherwise(s);
    } else if (EqualsNoCase(kw, "string")) {
        if (s.Has(0)) StoreTextValue(c->string, s, 0);
    } else if (EqualsNoCase(kw, "insAfter")) {
        c->insAfter = OnUnlessOtherwise(s);
    } else if (EqualsNoCase(kw, "superior")) {
        SetTrueFalse(&c->superior, s);
    } else if (EqualsNoCase(kw, "sizeSymbol")) {
        int32_t size, offset;
        // Same layout as specialCents: flag, size, offset, counted from the keyword. One
        // unreadable number drops the statement.
        if (s.Number(1, &size) && s.Number(2, &offset)) {
            c->sizeSymbol = s.IsTrue(0) ? 1 : 0;
            c->size = size;
            c->offset = offset;
        }
    } else if (EqualsNoCase(kw, "kernSymbol")) {
        int32_t amount;
        if (s.Number(1, &amount)) {
            c->kernSymbol = s.IsTrue(0) ? 1 : 0;
            c->kernAmount = amount;
        }
    }
}

// ---- dispatch -------------------------------------------------------------

int16_t HandleStatement(void* context, const RecordDefinitionToken* tokens, int32_t count) {
    // The address of the local Reader in ReadRecordDefinitionStream, which outlives every call
    // made from there.
    Reader& r = *static_cast<Reader*>(context);
    PStr255 kw;
    // The tokenizer calls this with at least one token, so the last one, the keyword, exists.
    UnquoteToken(tokens[count - 1].bytes, tokens[count - 1].length, kw, nullptr);
    const Statement s(tokens, count);

    // Section keywords are tested before the target is looked at, so they open a section wherever
    // they stand, even after a dropped one.
    if (EqualsNoCase(kw, "recordDefinition")) return OpenDefinition(r, s);
    if (EqualsNoCase(kw, "extractionRecord")) return OpenExtractionRecord(r, s);
    if (EqualsNoCase(kw, "searchCriteria")) return OpenSearchCriteria(r, s);
    if (EqualsNoCase(kw, "styleRecord")) return OpenStyleRecord(r, s);
    // These openers cannot fail; a part that is not allowed here is dropped and the read goes on
    // with 0.
    if (EqualsNoCase(kw, "pictureSearch")) return OpenPictureSearch(r), 0;
    if (EqualsNoCase(kw, "fieldSearch")) return OpenFieldSearch(r, s), 0;
    if (EqualsNoCase(kw, "price")) return OpenPricePart(r, true), 0;
    if (EqualsNoCase(kw, "currency")) return OpenPricePart(r, false), 0;
    if (EqualsNoCase(kw, "signature")) return Signature(r, s);

    // A target is set only after the pointer or index it needs, so the cases below use them
    // without a check.
    switch (r.target) {
    case Target::Definition:
        return DefinitionStatement(r, kw, s);
    case Target::PictureSearch:
        PictureSearchStatement(&r.definition->pictureSearch, kw, s);
        break;
    case Target::SearchCriteria:
        SearchCriteriaStatement(r.criteria, kw, s);
        break;
    case Target::Slot:
        SlotStatement(&r.criteria->slots[r.slot], kw, s);
        break;
    case Target::Extraction:
        ExtractionStatement(r.extraction, kw, s);
        break;
    case Target::Style:
        if (EqualsNoCase(kw, "checkPrice")) r.style->checkPrice = OnUnlessOtherwise(s);
        break;
    case Target::Price:
        PriceStatement(&r.style->pairs[r.price].price, kw, s);
        break;
    case Target::Currency:
        CurrencyStatement(&r.style->pairs[r.currency].currency, kw, s);
        break;
    // Statements of a dropped section, and those before the first definition, end here without an
    // error.
    case Target::None:
        break;
    }
    return 0;
}

int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Decodes hex digits into a new pool block and puts it in place of *block. The old block is
// released after complete success, so each error leaves it valid and unchanged.
int16_t DecodeHexBlock(MemPoolPage** pool, const uint8_t* token, int32_t length, uint8_t** block, int16_t status) {
    if (status) return status;
    if (!pool || !block) return 0;
    // Two digits make a byte, so half the length is enough; skipped characters just make the
    // estimate generous.
    auto* fresh = static_cast<uint8_t*>(NewPoolPtr(static_cast<uint32_t>(length / 2), pool));
    if (!fresh) return 313;
    int32_t decoded = 0;
    int high = -1;
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t c = token[i];
        // NUL bytes are the quote markers, so a quoted token can be decoded as it is. Two markers
        // around 4F1a make 6 bytes, 3 are allocated and 2 are used: 0x4F and 0x1A.
        if (c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ') continue;
        const int digit = HexDigit(c);
        if (digit < 0) {
            DisposePoolPtr(fresh, pool);
            return 314;
        }
        if (high < 0) {
            high = digit;
        } else {
            fresh[decoded++] = static_cast<uint8_t>(high << 4 | digit);
            high = -1;
        }
    }
    // A first digit without its partner means an odd number of digits, and the block is refused
    // with 315.
    if (high >= 0) {
        DisposePoolPtr(fresh, pool);
        return 315;
    }
    // Brings the block down to the bytes really decoded; its size is how others learn the length,
    // as RuleData does when it tests for an empty block.
    SetPtrSize(fresh, static_cast<uint32_t>(decoded));
    DisposePoolPtr(*block, pool);
    *block = fresh;
    return 0;
}

int16_t ReadRecordDefinitionStream(int16_t file, MemHandle handle, RecordDefinitionSet* set,
                                   RecordDefinitionTokenState* state, int16_t status) {
    if (status) return status;
    if (!set || !state || (file <= 0 && !handle)) return 0;
    // Clears the signature flag and old tokens but keeps pathsIgnored. The handler and context
    // must be set after this, or they would be cleared as well.
    ResetRecordDefinitionTokenState(state);
    Reader reader;
    reader.set = set;
    reader.tokens = state;
    state->handler = HandleStatement;
    state->context = &reader;

    uint8_t chunk[kRecordDefinitionChunk];
    int64_t total = 0;
    int32_t handleOffset = 0;
    int16_t result = 0;
    for (;;) {
        // The signature has to turn up in the first full chunk. Without it a large foreign file is
        // given up with 108 and not read to its end.
        if (total > kRecordDefinitionChunk - 1 && !state->signatureSeen) {
            result = 108;
            break;
        }
        // Holds the wanted size going in and the size really read coming out.
        int32_t got = kRecordDefinitionChunk;
        if (file > 0) {
            int16_t error = 0;
            if (ReadFile(file, chunk, &got, &error, 0) != 0) {
                result = 39;
                break;
            }
        } else {
            const int32_t left = GetHandleSize(handle) - handleOffset;
            got = left < got ? left : got;
            if (got > 0) std::memcpy(chunk, *handle + handleOffset, static_cast<std::size_t>(got));
            handleOffset += got > 0 ? got : 0;
        }
        // Zero bytes mean the end of the text, not an error.
        if (got <= 0) break;
        total += got;
        result = TokenizeRecordDefinitionText(state, chunk, got, nullptr, nullptr, 0);
        if (result) break;
    }
    // What was read is removed from the front of the handle, so a text read to its end leaves it
    // empty. The caller must not expect its contents afterwards.
    if (file <= 0 && handleOffset > 0) {
        const int32_t left = GetHandleSize(handle) - handleOffset;
        if (left > 0) std::memmove(*handle, *handle + handleOffset, static_cast<std::size_t>(left));
        SetHandleSize(handle, left);
    }
    // Must be read before the reset, which clears it.
    const bool seen = state->signatureSeen;
    // Frees what is left over; a last statement without its semicolon is dropped here. It also
    // clears the context, which points to the local reader.
    ResetRecordDefinitionTokenState(state);
    // A read or statement error goes before the missing signature, so the caller sees the first
    // cause.
    if (result) return result;
    return seen ? 0 : 108;
}
