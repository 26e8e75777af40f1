// Quadrix's selection suites. Callers query them on the abstract selection
// of the active context's selection manager and get null when the selection
// has no part of their kind. The abstract sides hand each operation to the
// concrete sides of the selection (SuiteDispatch.h). Main thread only.
#pragma once

#include <cstdint>

#include "GridArea.h"
#include "IPMUnknown.h"
#include "UIDList.h"
#include "UIDRef.h"

inline constexpr PMIID IID_IQDXMSUITETEXT{0x169B07};
inline constexpr PMIID IID_IQDXMSUITEFRAME{0x169B08};
inline constexpr PMIID IID_IQDXMSUITETABLE{0x169B09};

// The text selection.
class IQDXMSuiteText : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IQDXMSUITETEXT;

    virtual bool HasTextTarget() const = 0;
    // The selection's start, length and story (the invalid reference when
    // there is none). Always 0.
    virtual int32_t GetTextSelection(int32_t& start, int32_t& length, UIDRef& story) = 0;
    // Selects start..start + length of the selection's story (a caret for
    // length 0), clipped to the story; `flag` goes to the host's selection
    // as its scroll option. Always 0.
    virtual int32_t SelectText(int32_t start, int32_t length, bool flag) = 0;
    // What the host's text selection reports: the selected text holds a
    // table.
    virtual bool TextHoldsTable() const = 0;
};

// The page items selected in a layout view.
class IQDXMSuiteFrame : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IQDXMSUITEFRAME;

    // Replaces `items` by the selected items rewritten to their frames
    // (NormalizeItemList with `flag`). Always 0.
    virtual int32_t GetSelectedFrames(UIDList& items, bool flag) = 0;
};

// The table selection.
class IQDXMSuiteTable : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IQDXMSUITETABLE;

    virtual bool HasTableTarget() const = 0;
    // The selected cell range. Always 0.
    virtual int32_t GetSelectedCells(GridArea& cells) = 0;
};

// The suite `Suite` of the active context's selection; null when none.
template <class Suite>
Suite* QueryQDXMSelectionSuite();
