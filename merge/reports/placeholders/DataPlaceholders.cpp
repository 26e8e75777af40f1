/*
 * Finds marked names in a text and swaps each for the value its link gives, or only checks the
 * names. One scanner walks a UTF-16 copy of the text and hands each find to a visitor, which may
 * edit that copy and answers where the scan goes on; expansion and masking are two such visitors.
 * Values, missing-data actions and name checks come through a table of three functions, filled
 * here with versions that ask the current record definition. The buffer form wraps the expansion
 * with decoding, encoding and the exchange of the memory block.
 */
#include "reports/placeholders/DataPlaceholders.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/prefs/AppPrefs.h"
#include "engine/state/records/RecordLookups.h"
#include "links/VarLinkRec.h"
#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/DataSources.h"
#include "records/sources/LinkValues.h"

namespace {

constexpr char16_t kPlaceholderEmDash = 0x2014;
constexpr int16_t kPlaceholderNoLink = -1;
constexpr int16_t kPlaceholderNoData = -3;
constexpr int16_t kPlaceholderNoMemory = 113;
// A 32-byte length-prefixed name has room for 31 bytes after its length byte; longer names are
// cut.
constexpr std::size_t kPlaceholderNameBytes = 31;

struct PlaceholderMarkers {
    std::u16string_view open, close;
};

// The closing marker is sought from the opening one onward, so an earlier '>' does not count: 'a >
// b [$X]' has no "<$" and gets the square style. False means the text holds no complete pair, and
// `markers` stays as it was.
bool ChoosePlaceholderStyle(const std::u16string& text, PlaceholderMarkers* markers) {
    for (const PlaceholderMarkers& style : {PlaceholderMarkers{u"<$", u">"}, PlaceholderMarkers{u"[$", u"]"}}) {
        const std::size_t open = text.find(style.open);
        if (open != std::u16string::npos && text.find(style.close, open) != std::u16string::npos) {
            *markers = style;
            return true;
        }
    }
    return false;
}

// One placeholder as the scan finds it.
struct FoundPlaceholder {
    std::size_t open = 0, close = 0;  // where the markers begin
    bool literal = false, empty = false;
};

// What a visit does with a placeholder: the text may change; the scan goes
// on at `resume`.
template <class Visit>
int32_t ScanPlaceholders(std::u16string& text, const PlaceholderMarkers& markers, Visit visit) {
    // `from` always refers to the text as the last visit left it, so a visitor that changes the
    // length must answer a position in the changed text. An opening marker without a closing one
    // ends the scan.
    int32_t count = 0;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t open = text.find(markers.open, from);
        if (open == std::u16string::npos) break;
        const std::size_t close = text.find(markers.close, open + markers.open.size());
        if (close == std::u16string::npos) break;
        // Moves on to the last opening marker before the close. In '<$a<$b>' the scan starts with
        // open 0 and close 6, finds another opening at 3 and keeps that one.
        for (std::size_t next = text.find(markers.open, open + 1); next != std::u16string::npos && next < close;
             next = text.find(markers.open, open + 1))
            open = next;
        ++count;
        FoundPlaceholder p;
        p.open = open;
        p.close = close;
        // In '\<$Name\>' the first backslash is at 0 and open at 1, the second at 7 and close at
        // 8, so both neighbour tests hold. The search starts at the beginning of the text on each
        // round, because unescaping removes backslashes and a later literal can then own the first
        // one.
        const std::size_t first = text.find(u'\\');
        const std::size_t second = text.find(u'\\', open);
        p.literal = first != std::u16string::npos && first + 1 == open && second != std::u16string::npos &&
                    second + 1 == close;
        p.empty = close == open + markers.open.size();
        from = visit(p);
    }
    return count;
}

// A literal placeholder loses its escaping backslashes (one before each
// marker inside it); the resume point is just after its closing marker.
std::size_t UnescapePlaceholder(std::u16string& text, const PlaceholderMarkers& markers, const FoundPlaceholder& p) {
    // The caller must pass a literal find: its backslash before the opening marker makes `p.open -
    // 1` a valid index. For '\<$Name\>' the end starts at 9, drops to 8 and then 7 as the two
    // backslashes go, and 7 is just past the '>' of '<$Name>'.
    std::size_t end = p.close + markers.close.size();
    for (std::size_t i = p.open - 1; i < end;) {
        if (text[i] == u'\\' &&
            (text.compare(i + 1, markers.open.size(), markers.open) == 0 ||
             text.compare(i + 1, markers.close.size(), markers.close) == 0)) {
            text.erase(i, 1);
            --end;
            // After the erase, `i` holds the marker's first character, which is stepped over.
            i += 1;
        } else {
            ++i;
        }
    }
    return end;
}

// The name without its record suffix, and the record it stands for.
std::u16string PlaceholderRecord(std::u16string name, int32_t record, int32_t* target) {
    *target = record;
    // Only one suffix is taken off, and the next record stops at INT32_MAX instead of overflowing.
    if (name.size() >= 2 && name.compare(name.size() - 2, 2, u"++") == 0) {
        name.resize(name.size() - 2);
        *target = record < INT32_MAX ? record + 1 : record;
    } else if (name.size() >= 2 && name.compare(name.size() - 2, 2, u"--") == 0) {
        name.resize(name.size() - 2);
        // With the option on, record 1 stays 1 and record 5 gives 4; with it off, record 1 gives
        // 0.
        const int32_t first = AppPrefs().fieldValueOption ? 1 : 0;  // the skip-first-record byte
        *target = record > first ? record - 1 : first;
    }
    return name;
}

// Writes a length byte and the text, cut to `capacity`, without a terminator. The target needs
// `capacity + 1` bytes, and the capacity may be at most 255 to fit the length byte.
void SetPlaceholderPStr(uint8_t* target, std::size_t capacity, const std::string& bytes) {
    const std::size_t n = std::min(bytes.size(), capacity);
    target[0] = static_cast<uint8_t>(n);
    std::memcpy(target + 1, bytes.data(), n);
}

// The resolution hands values out in the encoding of the current
// definition's data source; the same open source tells which.
bool EngineValuesAreUtf8() {
    // No definition or a failed read answers false, so the value is then decoded as platform text.
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    if (!definition) return false;
    DataSource* source = nullptr;
    int16_t sourceStatus = 0, utf8 = 0;
    if (GetRecord(definition, 1, 0, 0, &source, &sourceStatus, &utf8, nullptr, 0, nullptr) != 0) return false;
    return utf8 == 1;
}

// Builds a temporary link with the record number as decimal text for its key and the name as its
// extraction record. When the record lookup fails, `dataStatus` and `value` are left untouched, so
// the caller has to preset them.
int16_t ResolveEnginePlaceholder(const std::string& name, int32_t record, const void* context, int16_t* dataStatus,
                                 std::string* value) {
    dbLinkRec link{};
    SetPlaceholderPStr(link.key, sizeof link.key - 1, std::to_string(record));
    SetPlaceholderPStr(link.extractionRecord, kPlaceholderNameBytes, name);
    uint8_t* looked = nullptr;
    int32_t lookedLength = 0;
    int16_t lookupStatus = 0;
    // Only the status of this lookup matters here. Its block is freed before the status is tested,
    // so that a failure does not leak it.
    int16_t status = LookupRecordForLink(-1, record, &looked, &lookedLength, &lookupStatus, 0);
    if (looked) DisposePtr(looked);
    if (status != 0) return status;
    uint8_t* text = nullptr;
    int32_t length = 0;
    int32_t number = record;
    int16_t code = 0;
    status = ResolveVarLinkValue(&link, &number, &length, &text, nullptr, &code, context, nullptr);
    *dataStatus = link.creatorWord;
    // The value is copied into `value` as UTF-8 before its block is freed; a negative length
    // counts as empty.
    if (text) {
        const std::string_view bytes(reinterpret_cast<const char*>(text), static_cast<std::size_t>(std::max(length, 0)));
        if (EngineValuesAreUtf8()) {
            value->assign(bytes);
        } else {
            PMString decoded;
            decoded.SetPlatformString(bytes);
            *value = decoded.GetUTF8String();
        }
        DisposePtr(text);
    }
    return status;
}

// Answers -1 when the lookup leaves `entry` null, which the expansion takes as a reason to leave
// the placeholder alone.
int16_t EngineMissingDataAction(const std::string& name) {
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    uint8_t key[32] = {0};
    SetPlaceholderPStr(key, kPlaceholderNameBytes, name);
    ExtractionRecord* entry = nullptr;
    FindExtractionRecordByName(definition, key, &entry, 0);
    return entry ? entry->nodata : -1;
}

bool IsEngineLinkName(const std::string& bytes) {
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    if (!definition) return false;
    // Walks the definition's records by index until one comes back null; `entry` is reset on each
    // round so that the end shows. Lengths are compared first, which keeps memcmp inside both
    // names.
    for (int32_t i = 0;; ++i) {
        ExtractionRecord* entry = nullptr;
        GetExtractionRecordAt(definition, i, &entry, 0);
        if (!entry) return false;
        if (bytes.size() == entry->name[0] && std::memcmp(bytes.data(), entry->name + 1, bytes.size()) == 0)
            return true;
    }
}

constexpr PlaceholderLinkSource kEngineLinks{ResolveEnginePlaceholder, EngineMissingDataAction, IsEngineLinkName};

std::u16string PlaceholderValueText(const std::string& utf8) {
    return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate).UTF16();
}

}  // namespace

int16_t ExpandDataPlaceholders(PMString& text, int32_t record, int16_t expand, int32_t* count, const void* context) {
    return ExpandDataPlaceholdersFrom(kEngineLinks, text, record, expand, count, context);
}

// Edits a UTF-16 copy and writes it back only when something changed. For 'Hi <$Name++>!' with
// record 4, the name is 'Name' and the target 5; the value 'Bo' replaces the 9 characters from
// index 3, and the scan goes on at 5, the '!'.
int16_t ExpandDataPlaceholdersFrom(const PlaceholderLinkSource& links, PMString& text, int32_t record,
                                   int16_t expand, int32_t* count, const void* context) {
    if (count) *count = 0;
    std::u16string t = text.UTF16();
    PlaceholderMarkers markers;
    if (!ChoosePlaceholderStyle(t, &markers)) return 0;
    bool changed = false;
    int16_t status = 0;
    const int32_t met = ScanPlaceholders(t, markers, [&](const FoundPlaceholder& p) -> std::size_t {
        // Holds only while the text is unedited; the branches that change the text work out their
        // own resume point.
        const std::size_t after = p.close + markers.close.size();
        // This comes before the `expand` test, so literal placeholders are unescaped in check mode
        // too.
        if (p.literal) {
            changed = true;
            return UnescapePlaceholder(t, markers, p);
        }
        if (p.empty) return after;
        int32_t target = record;
        const std::u16string name =
            PlaceholderRecord(t.substr(p.open + markers.open.size(), p.close - p.open - markers.open.size()),
                              record, &target);
        const std::string bytes = PMString(name, PMString::kNoTranslate).GetPlatformString();
        if (!expand) {
            if (!links.isLinkName(bytes)) status = kPlaceholderNoLink;
            return after;
        }
        int16_t dataStatus = 0;
        std::string value;
        const int16_t resolved = links.resolve(bytes, target, context, &dataStatus, &value);
        if (resolved != 0) {
            status = resolved;
            return after;
        }
        if (dataStatus != 0 && dataStatus != kPlaceholderNoData) {
            status = dataStatus;
            return after;
        }
        if (dataStatus == kPlaceholderNoData) {
            const int16_t action = links.missingDataAction(bytes);
            // An action of -1 keeps the placeholder and leaves `status` alone, unlike action 1.
            if (action == -1) return after;
            if (action == 1) {
                status = kPlaceholderNoData;
                return after;
            }
            if (action == 2) value.clear();
        }
        const std::u16string inserted = PlaceholderValueText(value);
        changed = true;
        t.replace(p.open, after - p.open, inserted);
        // Resuming behind the inserted text keeps a value that itself contains '<$' from being
        // expanded.
        return p.open + inserted.size();
    });
    if (count) *count = met;
    if (changed) text.SetUTF16(t);
    return status;
}

int16_t ExpandPlaceholdersInBuffer(uint8_t** buffer, int32_t* length, int32_t record, const void* context,
                                   int16_t utf8) {
    if (!buffer || !*buffer || !length || *length <= 0) return 0;
    const std::string_view held(reinterpret_cast<const char*>(*buffer), static_cast<std::size_t>(*length));
    // Every link value of a merge comes through here: one without an opening
    // marker (the same bytes in both encodings) is left at once.
    if (held.find("<$") == std::string_view::npos && held.find("[$") == std::string_view::npos) return 0;
    PMString text;
    if (utf8 == 1) {
        text = PMString::FromUTF8(held, nullptr, PMString::kNoTranslate);
    } else {
        text.SetPlatformString(held);
    }
    text.SetTranslatable(false);
    int32_t met = 0;
    const int16_t status = ExpandDataPlaceholders(text, record, 1, &met, context);
    // A failure discards the whole expansion, including placeholders that did resolve. `met` is 0
    // when an opening marker has no closing one.
    if (status != 0 || met == 0) return status;
    const std::string bytes = utf8 == 1 ? text.GetUTF8String() : text.GetPlatformString();
    // The extra byte keeps the request above 0 when the expansion is empty, and takes a terminator
    // that SetPtrSize then cuts from the block's size.
    auto* block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(bytes.size() + 1)));
    if (!block) return kPlaceholderNoMemory;
    std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = 0;
    // The old block may go only now: `held` points into it, and a failed allocation must leave it
    // with the caller.
    DisposePtr(*buffer);
    SetPtrSize(block, static_cast<uint32_t>(bytes.size()));
    *buffer = block;
    *length = static_cast<int32_t>(bytes.size());
    return 0;
}

// Brings back the "--" suffix that PlaceholderRecord looks for. In '<$Name—>' the dash is at 6 and
// close at 7; the replacement moves the close to 8, so the scan goes on at 9.
void MaskDataPlaceholders(PMString& text) {
    std::u16string t = text.UTF16();
    PlaceholderMarkers markers;
    if (!ChoosePlaceholderStyle(t, &markers)) return;
    bool changed = false;
    ScanPlaceholders(t, markers, [&](const FoundPlaceholder& p) -> std::size_t {
        // The empty test must precede the look at `close - 1`, which in an empty placeholder is
        // part of the opening marker.
        if (p.literal || p.empty || t[p.close - 1] != kPlaceholderEmDash) return p.close + markers.close.size();
        t.replace(p.close - 1, 1, u"--");
        changed = true;
        return p.close + 1 + markers.close.size();
    });
    if (changed) text.SetUTF16(t);
}
