/*
 * Rewrites the fields of a variable link by five search-and-edit rules, one per field. The rules
 * come either from the raw bytes of the preferences block or from a shared in-memory set, and both
 * paths end in ApplyChangeKeysRules. There each rule is first tested for being active, then
 * matched against its own field, and only then edited, so the outcome of one rule does not feed
 * another.
 */
#include "records/utilities/ChangeKeys.h"

#include <cstring>

#include "core/prefs/VNCVAppPrefsRec.h"
#include "records/utilities/PStrEdits.h"
#include "strings/PStrCompare.h"

namespace {

// Offsets from the start of the settings (byte 20568 of the block).
struct RuleLayout {
    int32_t on, pattern, operation, text;  // operation -1: always replace
};
constexpr int32_t kSettingsOffset = 20568;
// A pattern or text slot takes 32 bytes, a length byte and 31 characters. The first rule's text
// thus fills bytes 37 to 68 and the second rule starts at 69; the second text ends at 136, which
// leaves 137 for the case switch.
constexpr RuleLayout kLayout[kChangeKeysFieldCount] = {
    {0, 1, 34, 37}, {69, 70, 102, 105}, {138, 139, -1, 171}, {203, 204, -1, 236}, {268, 269, -1, 301},
};
constexpr int32_t kCaseSensitive = 137;
static_assert(kSettingsOffset + 301 + 32 == 20901);

void ReadSlot(const uint8_t* slot, uint8_t* text) {
    // The clamp keeps a larger stored length from pulling in bytes of the next setting: a length
    // byte of 40 is read as 31.
    const uint8_t length = slot[0] > 31 ? 31 : slot[0];
    std::memcpy(text + 1, slot + 1, length);
    text[0] = length;
}

bool Same(const uint8_t* a, const uint8_t* b, bool caseSensitive) {
    // Both helpers signal equality with 0, the second one too, despite its name.
    return caseSensitive ? ComparePStr(a, b) == 0 : EqualPStrNoCase(a, b) == 0;
}

bool Matches(const uint8_t* pattern, const uint8_t* value, bool caseSensitive) {
    return (pattern[0] == 1 && pattern[1] == '*') || Same(pattern, value, caseSensitive);
}

// Edits a field of `capacity` bytes (length byte included) through a PStr255.
void EditField(const ChangeKeysRule& rule, uint8_t* field, int32_t capacity) {
    // The edit can make the value longer than the field, so it runs in a 255-character buffer and
    // the length is clamped before and after. With a capacity of 32, an edited value of 40
    // characters goes back as its first 31.
    PStr255 value;
    std::memcpy(value, field, static_cast<std::size_t>(field[0] < capacity ? field[0] : capacity - 1) + 1);
    if (value[0] > capacity - 1) value[0] = static_cast<uint8_t>(capacity - 1);
    EditPStrByRule(rule.operation, rule.text, value);
    if (value[0] > capacity - 1) value[0] = static_cast<uint8_t>(capacity - 1);
    std::memcpy(field, value, static_cast<std::size_t>(value[0]) + 1);
}

}  // namespace

ChangeKeysSettings ReadChangeKeysSettings() {
    ChangeKeysSettings settings;
    const auto* base = reinterpret_cast<const uint8_t*>(&AppPrefs()) + kSettingsOffset;
    for (int32_t i = 0; i < kChangeKeysFieldCount; ++i) {
        ChangeKeysRule& rule = settings.rules[i];
        rule.on = base[kLayout[i].on];
        ReadSlot(base + kLayout[i].pattern, rule.pattern);
        ReadSlot(base + kLayout[i].text, rule.text);
        // Copied bytewise because the block is addressed as plain bytes, with no aligned int16_t
        // to read through.
        if (kLayout[i].operation >= 0) std::memcpy(&rule.operation, base + kLayout[i].operation, sizeof(int16_t));
        else rule.operation = 1;
    }
    settings.caseSensitive = base[kCaseSensitive];
    return settings;
}

void ApplyChangeKeysRules(const ChangeKeysSettings& settings, dbLinkRec* link) {
    if (!link) return;
    const bool exact = settings.caseSensitive != 0;
    // A rule whose pattern equals its text is skipped whatever its operation. With case ignored,
    // "abc" to "ABC" therefore does nothing.
    auto active = [&](const ChangeKeysRule& rule) { return rule.on && !Same(rule.pattern, rule.text, exact); };

    const ChangeKeysRule& key = settings.rules[kChangeKey];
    if (active(key) && Matches(key.pattern, link->key, exact)) EditField(key, link->key, sizeof link->key);

    const ChangeKeysRule& aux = settings.rules[kChangeAuxKeys];
    if (active(aux) && link->auxKey) {
        const int32_t count = CountPStrListEntries(link->auxKey);
        for (int32_t i = 0; i < count; ++i) {
            PStr255 entry;
            // An entry that cannot be read or does not match keeps its place and content, so the
            // indexes of the later entries stay valid.
            if (!GetPStrListEntry(link->auxKey, i, entry) || !Matches(aux.pattern, entry, exact)) continue;
            EditPStrByRule(aux.operation, aux.text, entry);
            ReplacePStrListEntry(link->auxKey, i, entry);
        }
    }

    struct NameRule {
        ChangeKeysField field;
        uint8_t* name;
    };
    const NameRule names[] = {{kChangeExtractionRecord, link->extractionRecord},
                              {kChangeStyleRecord, link->styleRecord},
                              {kChangeSearchCriteria, link->searchCriteria}};
    for (const NameRule& entry : names) {
        const ChangeKeysRule& rule = settings.rules[entry.field];
        if (active(rule) && Matches(rule.pattern, entry.name, exact)) EditField(rule, entry.name, 32);
    }
}

// Reads the preferences afresh for each link, so a changed setting counts from the next call on.
void MatchSearchCriteria(dbLinkRec* link) { ApplyChangeKeysRules(ReadChangeKeysSettings(), link); }

// Returns the one shared instance by reference; whatever a caller writes into it is used by the
// next ApplyPlaceholderReplacements.
ChangeKeysSettings& PlaceholderReplacements() {
    static ChangeKeysSettings settings;
    return settings;
}

void ApplyPlaceholderReplacements(dbLinkRec* link) { ApplyChangeKeysRules(PlaceholderReplacements(), link); }
