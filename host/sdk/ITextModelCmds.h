// ITextModelCmds: the commands that change a story's text (interface 0x2FE
// on a story).
//
// Contract:
// - Each call answers a new command with one reference (null when the
//   story is not in an open document); the caller processes it with
//   CmdUtils::ProcessCommand, which answers 0 on success, and releases it.
//   Every command is one undo step, or part of the enclosing sequence.
// - Positions count UTF-16 code units. No end mark is ever removed: a range
//   is shortened to end before the end mark of the story thread its start
//   lies in (the final end-of-story mark for the last thread), so no edit
//   crosses from one thread (the main text, a table cell) into another.
//   Inserted text joins the thread that holds the insertion point. A start
//   outside 0..TotalLength()-1, a negative length or a story that is gone
//   makes the command fail with the global error code 1, changing nothing.
// - Inserted text takes the formatting in effect at the insertion point:
//   the character style and overrides of the character before it (of the
//   character at it, at the start of a paragraph), and the paragraph
//   formatting of the paragraph it lands in.
// - Replace puts the new text in place of the range with the character
//   formatting of the range's first character; an empty range behaves as
//   an insert.
// - Characters that anchor inline items (U+FFFC) delete their items with
//   them; the anchor of a table deletes the table and its cell threads.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "ICommand.h"
#include "IPMUnknown.h"
#include "UID.h"
#include "WideString.h"

class ITextModelCmds : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTMODELCMDS;

    virtual ICommand* InsertCmd(int32_t position, const WideString& text) = 0;
    virtual ICommand* DeleteCmd(int32_t start, int32_t length) = 0;
    virtual ICommand* ReplaceCmd(int32_t start, int32_t length, const WideString& text) = 0;
    // Applies a style of the story's document to [start, start + length): a
    // paragraph style to every paragraph the range touches, a character
    // style to the range. Local overrides stay. The range may include the
    // final mark.
    virtual ICommand* ApplyStyleCmd(int32_t start, int32_t length, UID style) = 0;
};
