// The change-keys rules and the placeholder search-and-replace: five rules,
// one per field of a variable link (its key, each auxiliary key, the
// extraction-record, style-record and search-criteria names), each with a
// switch, a search pattern, an edit operation (PStrEdits.h) and a text.
//
// A pattern matches when it is "*" or equals the field (ignoring the case of
// A-Z unless the case-sensitive switch is on); a rule whose pattern equals
// its text under the same comparison changes nothing. Main thread only.
#pragma once

#include <cstdint>

#include "links/VarLinkRec.h"
#include "strings/PStr255.h"

enum ChangeKeysField : int32_t {
    kChangeKey, kChangeAuxKeys, kChangeExtractionRecord, kChangeStyleRecord, kChangeSearchCriteria,
    kChangeKeysFieldCount
};

struct ChangeKeysRule {
    uint8_t on = 0;
    PStr255 pattern = {};
    int16_t operation = 1;
    PStr255 text = {};
};

struct ChangeKeysSettings {
    ChangeKeysRule rules[kChangeKeysFieldCount];
    uint8_t caseSensitive = 1;
    uint8_t removeEmptyLinks = 0;  // search-and-replace only
};

// The change-keys settings as the preferences block keeps them (bytes 20568
// to 20900; the three name rules always replace).
ChangeKeysSettings ReadChangeKeysSettings();
// Applies `settings` to the link: names and the key are clamped to their
// fields (31 and 64 characters).
void ApplyChangeKeysRules(const ChangeKeysSettings& settings, dbLinkRec* link);
// The change-keys rules of the preferences applied to `link`.
void MatchSearchCriteria(dbLinkRec* link);

// The search-and-replace its dialog set last (all rules off until then).
ChangeKeysSettings& PlaceholderReplacements();
void ApplyPlaceholderReplacements(dbLinkRec* link);
