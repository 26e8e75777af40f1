/*
 * Finds a data tag in a story and turns the data it carries into a link record, with one lookup
 * for each direction of search.
 */
#include "links/datatags/TextVarLinks.h"

#include "links/datatags/DataTagText.h"
#include "memory/Pointers.h"

namespace {

// The extent is written before the early return, so a caller that passes no link still learns
// where the tag is, although the answer is then 0xFFFF.
uint16_t DecodeTag(bool found, const FoundDataTag& tag, dbLinkRec* link, int32_t* tagStart, int32_t* tagLength) {
    if (tagStart) *tagStart = found ? tag.start : -1;
    if (tagLength) *tagLength = found ? tag.length : -1;
    if (!found || !link) return 0xFFFF;
    void* data = nullptr;
    ReadDataTag(tag.attr.get(), nullptr, &data);
    if (!data) return 0xFFFF;
    const int16_t status = DecodeVarLinkRecAndFree(data, true, link, 0);
    // A non-zero decoder status leaves the load state at -1, so a half-decoded link does not pass
    // for a loaded one.
    link->loadState = status == 0 ? 0 : -1;
    return static_cast<uint16_t>(status);
}

}  // namespace

uint16_t GetNextTextVarLink(const ITextModel* story, int32_t start, int32_t length, dbLinkRec* link,
                            int32_t* tagStart, int32_t* tagLength) {
    // Set before the search, because DecodeTag does not touch the link when there is no tag or no
    // data.
    if (link) link->loadState = -1;
    FoundDataTag tag;
    const bool found = FindNextDataTag(story, start, length, &tag);
    return DecodeTag(found, tag, link, tagStart, tagLength);
}

uint16_t GetTextVarLinkAt(const ITextModel* story, int32_t start, int32_t length, dbLinkRec* link,
                          int32_t* tagStart, int32_t* tagLength) {
    if (link) link->loadState = -1;
    FoundDataTag tag;
    const bool found = FindDataTagAt(story, start, length, &tag);
    return DecodeTag(found, tag, link, tagStart, tagLength);
}

// The length has no name because the backward search needs the position alone.
uint16_t GetPreviousTextVarLink(const ITextModel* story, int32_t start, int32_t, dbLinkRec* link,
                                int32_t* tagStart, int32_t* tagLength) {
    if (link) link->loadState = -1;
    FoundDataTag tag;
    const bool found = FindPreviousDataTag(story, start, &tag);
    return DecodeTag(found, tag, link, tagStart, tagLength);
}
