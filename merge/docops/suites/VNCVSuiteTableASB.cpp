// The table suite's abstract side: each operation bound once, with its
// value arguments copied as it is entered, and handed to the concrete sides
// of the selection.
#include "CPMUnknown.h"
#include "PlugInRegistration.h"
#include "SuiteDispatch.h"
#include "docops/suites/IVNCVSuiteTable.h"

namespace {

// Each override packs its arguments into a lambda and passes it to SuiteDispatch with this object;
// the class keeps no state and tests no argument. Command16 or Command32 is picked to match the
// method's return width. Values such as the area and status are captured by copy, and the lambdas
// are not mutable, so every call of one lambda starts from the same values. Outputs are captured
// by reference and pointers as bare pointers, so what they refer to must outlive the dispatch.
class VNCVSuiteTableASB : public CPMUnknown<IVNCVSuiteTable> {
public:
    using CPMUnknown::CPMUnknown;

    // Goes through Query where the other operations go through a Command form; it is the only
    // const method here and captures nothing.
    int16_t HasCellSelection() const override {
        return SuiteDispatch::Query<IVNCVSuiteTable>(this,
                                                     [](IVNCVSuiteTable* side) { return side->HasCellSelection(); });
    }
    // The area is captured by reference because it is the output: the concrete side writes
    // straight into the caller's variable. A side that has no table target leaves it as the caller
    // set it.
    int32_t GetCellArea(GridArea& area) override {
        return SuiteDispatch::Command32<IVNCVSuiteTable>(
            this, [&area](IVNCVSuiteTable* side) { return side->GetCellArea(area); });
    }
    // The two range outputs are filled only when a cell gets as far as being tagged, so a caller
    // should set them beforehand if it means to read them afterwards. A nonzero status comes back
    // unchanged when a link is given, which lets calls be chained.
    int16_t ApplyVarLink(GridArea area, int16_t select, const dbLinkRec* link, int32_t& firstStart,
                         int32_t& firstLength, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteTable>(
            this, [area, select, link, &firstStart, &firstLength, status](IVNCVSuiteTable* side) {
                return side->ApplyVarLink(area, select, link, firstStart, firstLength, status);
            });
    }
    // valueA and valueB travel as column offsets within the area, with -1 for its last column. The
    // numbering type is 32 bits wide here and is narrowed to 16 by the table side.
    int16_t InsertSequenceNumbers(GridArea area, int16_t select, const dbLinkRec* settings, int32_t numberingType,
                                  int32_t valueA, int32_t valueB, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteTable>(
            this, [area, select, settings, numberingType, valueA, valueB, status](IVNCVSuiteTable* side) {
                return side->InsertSequenceNumbers(area, select, settings, numberingType, valueA, valueB, status);
            });
    }
    int16_t GetVarLink(GridArea area, int16_t unused, dbLinkRec* out, int32_t& linkStart, int32_t& linkLength,
                       int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteTable>(
            this, [area, unused, out, &linkStart, &linkLength, status](IVNCVSuiteTable* side) {
                return side->GetVarLink(area, unused, out, linkStart, linkLength, status);
            });
    }
    // The tag record and both range outputs are references, while data is a pointer to the
    // caller's pointer. The table side resets that pointer first and may then store a new block in
    // it, which passes to the caller.
    int32_t FindNextDataTag(tagDataRec& tag, int32_t start, int32_t length, int16_t select, uint8_t** data,
                            int32_t& tagStart, int32_t& tagLength) override {
        return SuiteDispatch::Command32<IVNCVSuiteTable>(
            this, [&tag, start, length, select, data, &tagStart, &tagLength](IVNCVSuiteTable* side) {
                return side->FindNextDataTag(tag, start, length, select, data, tagStart, tagLength);
            });
    }
    int32_t FindPreviousDataTag(tagDataRec& tag, int32_t start, int32_t length, int16_t select, uint8_t** data,
                                int32_t& tagStart, int32_t& tagLength) override {
        return SuiteDispatch::Command32<IVNCVSuiteTable>(
            this, [&tag, start, length, select, data, &tagStart, &tagLength](IVNCVSuiteTable* side) {
                return side->FindPreviousDataTag(tag, start, length, select, data, tagStart, tagLength);
            });
    }
    int16_t RemoveVarLinks(GridArea area, int16_t select, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteTable>(
            this, [area, select, status](IVNCVSuiteTable* side) { return side->RemoveVarLinks(area, select, status); });
    }
    int16_t MergeTableCells(GridArea area, int16_t select, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteTable>(this, [area, select, status](IVNCVSuiteTable* side) {
            return side->MergeTableCells(area, select, status);
        });
    }
    // The area and the flag are forwarded only to keep the signature whole; the table side leaves
    // both unnamed and works on the target's model.
    int16_t SetVarTableAttr(GridArea unusedArea, int16_t unused, VarTableAttrRec* rec, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteTable>(
            this, [unusedArea, unused, rec, status](IVNCVSuiteTable* side) {
                return side->SetVarTableAttr(unusedArea, unused, rec, status);
            });
    }
    int16_t GetVarTableAttr(GridArea unusedArea, int16_t unused, VarTableAttrRec* rec, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteTable>(
            this, [unusedArea, unused, rec, status](IVNCVSuiteTable* side) {
                return side->GetVarTableAttr(unusedArea, unused, rec, status);
            });
    }
    int16_t ClearVarTableAttr(GridArea unusedArea, int16_t unused, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteTable>(this, [unusedArea, unused, status](IVNCVSuiteTable* side) {
            return side->ClearVarTableAttr(unusedArea, unused, status);
        });
    }
    // Only the pointer to the key is copied, not its bytes, so the key buffer must stay unchanged
    // until the call returns. The length check is made on the concrete side.
    int16_t ChangeKeys(GridArea area, int16_t select, uint8_t* newKey, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteTable>(this, [area, select, newKey, status](IVNCVSuiteTable* side) {
            return side->ChangeKeys(area, select, newKey, status);
        });
    }
    int16_t ProofTableCells(GridArea area, int16_t select, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteTable>(this, [area, select, status](IVNCVSuiteTable* side) {
            return side->ProofTableCells(area, select, status);
        });
    }
    // No area or status is passed: the table side finds the insertion place from its own text
    // focus.
    int32_t InsertDataTag(tagDataRec& tag, uint8_t* data) override {
        return SuiteDispatch::Command32<IVNCVSuiteTable>(
            this, [&tag, data](IVNCVSuiteTable* side) { return side->InsertDataTag(tag, data); });
    }
    int32_t ApplyToPanel(IPanelControlData* panel) override {
        return SuiteDispatch::Command32<IVNCVSuiteTable>(
            this, [panel](IVNCVSuiteTable* side) { return side->ApplyToPanel(panel); });
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(VNCVSuiteTableASB, 0x1B9B0A);
