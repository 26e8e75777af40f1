// ReadControlFrameCopies: the copies a copies control frame asks for, either
// through its one variable link (a field of the record: mode by field) or
// as the number it holds as static text.
//
// A frame that cannot say is refused with its message, and the run stops:
// two links ("...MultipleVariableLinksErrorKey"), a link together with
// static text ("...BothLinkAndStaticTextError"), a page rule on it
// ("...RuleErrorKey"), static text that is not a number
// ("...InvalidNumberErrorKey").
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"

// What the copies come from.
inline constexpr int16_t kCopiesFromNumber = 0;
inline constexpr int16_t kCopiesFromField = 1;

// What a control frame holds, as ReadControlFrameCopies judges it.
struct ControlFrameContent {
    int32_t linkCount = 0;  // its own link and the data tags in its text
    PMString fieldName;     // the extraction record of the first link
    PMString staticText;    // the text outside data tags, spaces and returns trimmed
    bool hasRule = false;
};

// Reads the frame's links, text and rule (the rules module answers the
// rule; absent, there is none).
ControlFrameContent ReadControlFrameContent(const UIDRef& frame);

// 0 with the copies: with a link `*fieldName` its field and `*mode`
// kCopiesFromField; otherwise `*copies` the static number and `*mode`
// kCopiesFromNumber. An invalid frame reference leaves the outputs and
// answers 0. 1 after a refusal (its error shown).
int16_t ReadControlFrameCopies(const UIDRef& frame, int32_t* copies, PMString* fieldName, int16_t* mode);
// The same over content already read.
int16_t JudgeControlFrameCopies(const ControlFrameContent& content, int32_t* copies, PMString* fieldName,
                                int16_t* mode);
