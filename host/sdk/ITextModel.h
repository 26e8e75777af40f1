// ITextModel: a story's text (interface 0x202 on a story).
//
// Contract:
// - The text is UTF-16; indexes and lengths count code units, so a
//   character outside the Basic Multilingual Plane takes two positions.
// - Every story ends with exactly one end-of-story mark, a paragraph end
//   (CR, 13). TotalLength counts it: an empty story has total length 1 and
//   its usable text is [0, TotalLength() - 1). No command removes the mark.
// - A story thread is one flow of text inside the story. The main flow
//   comes first; the text of each table cell anchored in the story is a
//   thread of its own after it (IStoryThreadDict), so TotalLength counts
//   the cells too and the main text is the first thread's span. Every
//   thread ends with its own paragraph end; the last thread's is the
//   end-of-story mark. Paragraphs never cross a thread's end.
// - The story's attribute strands and its owned-item strand are separate
//   objects of the story's document, found with QueryStrand by their class:
//   kCharAttrStrandBoss (0x235), kParaAttrStrandBoss (0x228) and
//   kOwnedItemStrandBoss (0x208).
// - Reading never changes the story. Change it only through its commands
//   (ITextModelCmds, ITextAttributeUtils), which keep text and strands in
//   step and make every change undoable.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "WideString.h"

class ITextModel : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTMODEL;

    // The length of the text, the final end-of-story mark included.
    virtual int32_t TotalLength() const = 0;
    // The code unit at `index`, or 0 outside 0..TotalLength()-1.
    virtual char16_t GetChar(int32_t index) const = 0;
    // Appends the code units [start, start + length), clipped to the text,
    // to `out`; answers the number appended.
    virtual int32_t CopyRange(int32_t start, int32_t length, WideString* out) const = 0;

    // The story thread that holds `index`: its start and length (its own
    // paragraph end included). False, outputs unchanged, outside the text.
    virtual bool GetStoryThreadSpan(int32_t index, int32_t* start, int32_t* length) const = 0;
    // The paragraph that holds `index`: from the character after the
    // previous paragraph end (or the thread's start) up to and including
    // its own paragraph end. False, outputs unchanged, outside the text.
    virtual bool GetParagraphSpan(int32_t index, int32_t* start, int32_t* length) const = 0;

    // One of the story's strands, by its class, as interface `iid` with a
    // reference added; null when the story has no such strand or the strand
    // lacks the interface.
    virtual IPMUnknown* QueryStrand(ClassID strand, PMIID iid) const = 0;
};
