// Stand-in for the outside copy-fit module ("ZVQK", the driver manager):
// present, with no named fit settings, fitting nothing. Every request is the
// 360-byte record; the status is its int16 at byte 0.
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {

constexpr uint32_t kRecord = 360;

// The call is taken (result 0); the answer is the status in the record.
standin::ScriptedAnswer Status(int16_t status) { return standin::AnswerStatus(0, status); }

}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeDriverManager,
        {
            SelectorSpec(900).Record(kRecord).Answer(Status(0)),
            SelectorSpec(906).Record(kRecord).Answer(Status(-1)),  // no entry at that index
            SelectorSpec(907).Record(kRecord).Answer(Status(0)),
            SelectorSpec(909).Record(kRecord).Answer(Status(-1)),  // not to be copy-fitted
            SelectorSpec(910).Record(kRecord).Answer(Status(0)),
            SelectorSpec(911).Record(kRecord).Answer(Status(0)),
            SelectorSpec(912).Record(kRecord).Answer(Status(-1)),  // the palette is hidden
            SelectorSpec(913).Record(kRecord).Answer(Status(0)),
            SelectorSpec(914).Record(kRecord).Answer(Status(0)),
        },
        std::nullopt,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("OutsideCopyFit")
