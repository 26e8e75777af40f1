// The frame suite's abstract side: each operation bound once and handed to
// the concrete sides of the selection.
#include "CPMUnknown.h"
#include "PlugInRegistration.h"
#include "SuiteDispatch.h"
#include "docops/suites/IVNCVSuiteFrame.h"

namespace {

class VNCVSuiteFrameASB : public CPMUnknown<IVNCVSuiteFrame> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetSelectedItems(UIDList& items, int16_t keepGroups) override {
        return SuiteDispatch::Command32<IVNCVSuiteFrame>(
            this, [&items, keepGroups](IVNCVSuiteFrame* side) { return side->GetSelectedItems(items, keepGroups); });
    }
    int16_t GetVarLink(UIDList items, int16_t select, dbLinkRec* out, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, out, status](IVNCVSuiteFrame* side) {
            return side->GetVarLink(items, select, out, status);
        });
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(VNCVSuiteFrameASB, 0x1B9D09);
