// Drag and drop of variable links: a row of the link panel's extraction
// record list or rule list dragged onto a page item or into a table cell
// carries the whole link the panel's settings describe (built as the
// assign button builds it), and the drop target assigns it.
//
// A drop on a text frame with a text tool goes into the story: into the
// selected text when the story holds the selection (without placeholder),
// else as a placeholder at the story's end. Any other drop links the page
// item itself. A drop in a cell goes into the selected text when the
// selection starts in that cell, else as a placeholder before the cell's
// last character. Every drop runs in one command sequence; a drop that
// applies nothing, or whose store or proof fails, sets the host's global
// error code so that the sequence is discarded, and reports failure.
// Main thread only.
#pragma once

#include <cstdint>

#include "DragDrop.h"
#include "IPMUnknown.h"
#include "links/VarLinkRec.h"

// `VariableLinkFlavor`: "CV".
inline constexpr PMFlavor VariableLinkFlavor = 0x00004356;

inline constexpr PMIID IID_IVNCVVARIABLELINKDEDATA{0x1B9B0A};

// Cursors: onto a page item that is no text frame, into text, onto a text
// frame as a page item.
inline constexpr CursorID kVariableLinkItemCursor = 20733;
inline constexpr CursorID kVariableLinkTextCursor = 20734;
inline constexpr CursorID kVariableLinkFrameCursor = 20735;

// The dragged link on the data exchange item; created empty.
class IVNCVVariableLinkDEData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IVNCVVARIABLELINKDEDATA;

    virtual int16_t ClearLink() = 0;
    virtual int32_t GetLinkSize() const = 0;
    virtual int16_t IsLinkEmpty() const = 0;
    virtual int16_t SetLink(const dbLinkRec* link) = 0;
    virtual void GetLink(dbLinkRec* link) const = 0;
};
