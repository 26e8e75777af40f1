// IAttributeStrand: the attribute runs of a story: its character strand
// (class 0x235, interface 0x20A) or its paragraph strand (class 0x228,
// interfaces 0x20A and 0x247).
//
// Contract:
// - The strand covers the whole story, the final mark included, as runs:
//   maximal ranges whose characters have the same style and the same local
//   overrides. Neighbouring runs always differ: runs with equal attributes
//   are merged, and attributes that differ in any stored value (a data
//   tag's stamp, ...) are never merged.
// - Every run has a style (a character style on the character strand, a
//   paragraph style on the paragraph strand) and a list of overrides, the
//   attributes set on the text itself. Paragraph runs always cover whole
//   paragraphs: a paragraph has the paragraph formatting of its first
//   character.
// - Indexes outside 0..TotalLength()-1 find nothing: lists come back empty,
//   lengths 0 and styles kInvalidUID.
// - The strand is read here and changed by the story's commands only.
#pragma once

#include <cstdint>

#include "AttributeBossList.h"
#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"

class IAttributeStrand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IATTRIBUTESTRAND;

    // The overrides of the run that holds `index`, copied into `overrides`
    // (emptied first); `runLength` (when given) gets the length from
    // `index` to the end of that run. False outside the story.
    virtual bool GetRunAttributes(int32_t index, AttributeBossList* overrides, int32_t* runLength) const = 0;
    // The override of class `cls` of the run that holds `index`, as `iid`
    // with a reference added (a copy), or null; `runLength` as above.
    virtual IPMUnknown* QueryAttributeAt(int32_t index, ClassID cls, PMIID iid, int32_t* runLength) const = 0;
    // The style of the run that holds `index`; `runLength` as above.
    virtual UID GetStyleAt(int32_t index, int32_t* runLength) const = 0;
    // The start of the run that holds `index` and (when given) its whole
    // length; -1 outside the story.
    virtual int32_t GetRunStart(int32_t index, int32_t* runLength) const = 0;
    virtual int32_t GetRunCount() const = 0;
};
