// ITessarySuite: the four item-group commands on the current selection
// (interface 0x129A0A), on the abstract selection (forwarding to the
// concrete parts: void calls reach every part, a 16-bit answer is the first
// non-zero one) and on the layout and text selections.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "TessaryIDs.h"
#include "UIDList.h"
#include "UIDRef.h"

class ITessarySuite : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESSARYSUITE;

    virtual int16_t CanImportFile() = 0;
    // Asks for a file (and a page of a multi-page one) and places it at the
    // place target; a failure shows the text of its error code.
    virtual void ImportFile() = 0;
    virtual int16_t CanImportMaster() = 0;
    // Asks for a master-spread name (the last one given by default) and
    // places that master spread at the place target.
    virtual void ImportMaster() = 0;
    virtual int16_t CanSaveFile() = 0;
    // Asks for a file and saves the selected page items to it.
    virtual void SaveFile() = 0;
    virtual int16_t CanSaveMaster() = 0;
    // Asks for a name (confirming the reuse of an existing master spread)
    // and saves the selected page items into that master spread.
    virtual void SaveMaster() = 0;
    // Keeps an empty graphic frame that is selected as the target of the
    // host's place command, on the document workspace.
    virtual void RememberPlaceTarget() = 0;
};

// The place target: a frame (nil when none), a text index (-2 when none)
// and the count of characters to replace.
struct TessaryPlaceTarget {
    UIDRef frame;
    int32_t textIndex = -2;
    int32_t replaceCount = 0;
};

// What the concrete parts add.
class ITessarySuiteCSB : public ITessarySuite {
public:
    virtual TessaryPlaceTarget GetPlaceTarget() = 0;
    virtual UIDList GetSelectedItems() = 0;
};

// The abstract selection's suite of the active context (one reference), or
// null.
ITessarySuite* QueryTessarySelectionSuite();
