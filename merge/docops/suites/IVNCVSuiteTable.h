// IVNCVSuiteTable: the merge plug-in's suite for selected table cells
// (interface 0x1B9B03), dispatched as IVNCVSuiteText is: HasCellSelection
// as a query, everything else as a command in one unnamed sequence.
//
// Operations that work cell by cell walk the area's rows top to bottom and
// within a row the columns left to right, skipping invalid rows and
// columns and every address that is not its cell's anchor, so a merged cell
// is visited once. A cell whose text cannot be reached ends its row's walk.
// Empty cells are never linked, merged, re-keyed, proofed or cleared. The
// slot order is fixed: the callers number the operations. Main thread only.
#pragma once

#include <cstdint>

#include "GridArea.h"
#include "docops/suites/IVNCVSuiteText.h"

inline constexpr PMIID IID_IVNCVSUITETABLE{0x1B9B03};

class IVNCVSuiteTable : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IVNCVSUITETABLE;

    // 1 whenever a table selection exists.
    virtual int16_t HasCellSelection() const = 0;
    // The selected cells into `area`; left as it was without a table target.
    virtual int32_t GetCellArea(GridArea& area) = 0;
    // Links every non-empty cell; firstStart/firstLength give the first
    // cell linked (untouched when none was).
    virtual int16_t ApplyVarLink(GridArea area, int16_t select, const dbLinkRec* link, int32_t& firstStart,
                                 int32_t& firstLength, int16_t status) = 0;
    virtual int16_t InsertSequenceNumbers(GridArea area, int16_t select, const dbLinkRec* settings,
                                          int32_t numberingType, int32_t valueA, int32_t valueB, int16_t status) = 0;
    virtual int16_t GetVarLink(GridArea area, int16_t unused, dbLinkRec* out, int32_t& linkStart, int32_t& linkLength,
                               int16_t status) = 0;
    // Step from data tag to data tag in the table selection's text focus.
    virtual int32_t FindNextDataTag(tagDataRec& tag, int32_t start, int32_t length, int16_t select, uint8_t** data,
                                    int32_t& tagStart, int32_t& tagLength) = 0;
    virtual int32_t FindPreviousDataTag(tagDataRec& tag, int32_t start, int32_t length, int16_t select, uint8_t** data,
                                        int32_t& tagStart, int32_t& tagLength) = 0;
    virtual int16_t RemoveVarLinks(GridArea area, int16_t select, int16_t status) = 0;
    virtual int16_t MergeTableCells(GridArea area, int16_t select, int16_t status) = 0;
    virtual int16_t SetVarTableAttr(GridArea unusedArea, int16_t unused, VarTableAttrRec* rec, int16_t status) = 0;
    virtual int16_t GetVarTableAttr(GridArea unusedArea, int16_t unused, VarTableAttrRec* rec, int16_t status) = 0;
    virtual int16_t ClearVarTableAttr(GridArea unusedArea, int16_t unused, int16_t status) = 0;
    virtual int16_t ChangeKeys(GridArea area, int16_t select, uint8_t* newKey, int16_t status) = 0;
    virtual int16_t ProofTableCells(GridArea area, int16_t select, int16_t status) = 0;
    virtual int32_t InsertDataTag(tagDataRec& tag, uint8_t* data) = 0;
    // Always 2 from a table selection; the panel is not touched.
    virtual int32_t ApplyToPanel(IPanelControlData* panel) = 0;
};
