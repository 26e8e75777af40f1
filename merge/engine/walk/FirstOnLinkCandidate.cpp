/*
 * Decodes a stored link, decides whether it may compete for a first-on slot, and passes it to the
 * table. One `link` record and its key handle are reused for all parses, so Parse must come before
 * Offer.
 */
#include "engine/walk/FirstOnLinkCandidate.h"

#include "memory/Handles.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"

namespace {

constexpr int16_t kKeyLinkOnPage = 1;
constexpr int16_t kKeyLinkOnSpread = 2;

}  // namespace

FirstOnLinkCandidate::FirstOnLinkCandidate() {
    const uint8_t* name = GetActiveRecordDefinitionName();
    if (!name || FindRecordDefinition(name, &definition, 0) != 0) definition = nullptr;
    link.auxKey = NewHandle(0);
    status = definition && link.auxKey ? 0 : 1;
}

FirstOnLinkCandidate::~FirstOnLinkCandidate() {
    if (link.auxKey) DisposeHandle(link.auxKey);
}

bool FirstOnLinkCandidate::Parse(const uint8_t* bytes, int32_t size) {
    // Cleared first, so that after a failed decode Offer does not submit the previous link.
    extraction = nullptr;
    if (!bytes || status != 0) return false;
    MemHandle keys = link.auxKey;  // kept: the decoder resizes it
    link = dbLinkRec{};
    link.auxKey = keys;
    if (DecodeVarLinkRecBytes(bytes, size, &link, nullptr, nullptr, 0) != 0) return false;
    FindExtractionRecordByName(definition, link.extractionRecord, &extraction, 0);
    if (!extraction) return false;
    const int16_t keyType = extraction->magicKey[0];
    return keyType != kKeyLinkOnPage && keyType != kKeyLinkOnSpread;
}

// Call only after Parse returned true: `extraction` is also set for a link refused because of its
// key type.
void FirstOnLinkCandidate::Offer(FirstOnTable& table, const PMRect& bounds) const {
    if (extraction) OfferFirstOnCandidate(table, link.extractionRecord, bounds, link);
}
