// IVNCVSuiteFrame: the merge plug-in's suite for the page items selected
// in a layout view (interface 0x1B9D01). Callers query it on the abstract
// selection of the active context's selection manager and get null when no
// page items are selected; they then keep their own preset answer.
//
// The abstract side hands each operation to the layout selection's side,
// the commands inside one command sequence (SuiteDispatch.h). Operations
// that take items work on the caller's list, first to last; `select`
// non-zero selects those items again afterwards. A non-zero incoming
// `status` is returned unchanged and nothing is done. Main thread only.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "UIDList.h"
#include "links/VarLinkRec.h"

inline constexpr PMIID IID_IVNCVSUITEFRAME{0x1B9D01};

class IVNCVSuiteFrame : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IVNCVSUITEFRAME;

    // Replaces `items` by the selected items: frames stay, groups only with
    // `keepGroups`, any other item becomes its nearest frame or goes.
    // Always 0.
    virtual int32_t GetSelectedItems(UIDList& items, int16_t keepGroups) = 0;
    // The link of the first item that carries one, decoded into `out`,
    // whose link state becomes -1 first and 0 once a link is read. A null
    // `out` answers 0 and does nothing; a decoding failure is answered
    // without selecting.
    virtual int16_t GetVarLink(UIDList items, int16_t select, dbLinkRec* out, int16_t status) = 0;
};
