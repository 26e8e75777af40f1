// Pruvo's module interface on the session ('ZvqE') and its dispatcher:
// drivers ask for a pass over their working document (571) and whether an
// item is one of Pruvo's frames (574); the merge plug-in and Pruvo's own
// menu ask for the settings dialog and a pass over the front document
// (578).
#include <cstring>

#include "CPMUnknown.h"
#include "IDocument.h"
#include "ILayoutUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "PruvoIDs.h"
#include "bus/IModuleInterface.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/PruvoCalls.h"
#include "bus/wire/OptimizeDocumentArgs.h"
#include "bus/wire/OptimizerRectList.h"
#include "core/PruvoGlobals.h"
#include "engine/PruvoEngine.h"
#include "items/PruvoRectRecord.h"
#include "ui/PruvoSettingsDialog.h"

namespace {

void AnswerItemQuery(ModuleCallBlock* block) {
    auto* args = static_cast<ModuleArgsRecord*>(block->args);
    const auto* item = args ? static_cast<const UIDRef*>(args->param[0]) : nullptr;
    // Without an item the record is left untouched, while the block's result is already 0.
    if (!item) return;
    const int16_t read = ReadPageItemRectList(*item, static_cast<char**>(args->param[1]),
                                              static_cast<OptimizerRectList*>(args->param[2]));
    // The status is 0 for yes and 1 for no, so a read result of 1 becomes 0. It is copied as four
    // bytes to the start of the record.
    const int32_t status = read == 1 ? 0 : 1;
    if (block->record) std::memcpy(block->record, &status, sizeof status);
}

UIDRef FrontDocument() {
    InterfacePtr<ILayoutUtils> layout(GetExecutionContextSession(), IID_ILAYOUTUTILS);
    InterfacePtr<IDocument> doc(layout ? layout->GetFrontDocument() : nullptr);
    if (!doc) return UIDRef::gNull;
    // A document is named by its database and that database's root UID.
    return UIDRef(doc->GetDocumentDataBase(), doc->GetDocumentDataBase()->GetRootUID());
}

// The settings dialog, then a pass with its values through the bus.
void RunWithSettingsDialog() {
    // When the dialog answers false, nothing is sent.
    if (!ShowPruvoSettingsDialog()) return;
    const PruvoDialogValues& v = Pruvo().dialog;
    // Must stay alive until the call returns, since args.param[0] points at it.
    UIDRef document = FrontDocument();
    ModuleArgsRecord args{};
    args.flag[0] = v.flagA ? 1 : 0;
    args.flag[1] = v.flagB ? 1 : 0;
    args.flag[4] = 1;
    // The dialog counts list rows from 0 and the record from 1, so the first row is sent as 1. The
    // mode below is shifted the same way.
    SetOptimizeArgsOption(args, kOptimizeOption1At, static_cast<int16_t>(v.option1Index + 1));
    SetOptimizeArgsOption(args, kOptimizeOption2At, static_cast<int16_t>(v.option2Index + 1));
    args.num[0] = v.modeIndex + 1;
    // One margin serves all four sides, and 0 is sent when it is switched off. The right side has
    // its own setter because it is not among the num fields.
    const int32_t margin = v.marginOn ? v.margin : 0;
    args.num[1] = args.num[2] = args.num[3] = margin;
    SetOptimizeArgsRightMargin(args, margin);
    args.param[0] = &document;
    const std::string preset = v.presetName.GetPlatformString();
    // A length byte followed by the text: "A4" is stored as 2, 'A', '4'. Longer names are cut at
    // 255 bytes, which is all that the length byte can count.
    args.text1[0] = static_cast<uint8_t>(std::min<std::size_t>(preset.size(), 255));
    std::memcpy(args.text1 + 1, preset.data(), args.text1[0]);
    // The call comes back through DispatchOptimizerCommand as selector 571. A non-zero result
    // means that the command was not handled; the pass's own outcome is not in it.
    if (SendOptimizeToSelf(&args) != 0) PruvoPassAlert(PMString("Error sending command", PMString::kNoTranslate));
}

}  // namespace

int32_t DispatchOptimizerCommand(ModuleCallBlock* block);

// The return value only says whether there was a block: -1 for null, otherwise 0, even for an
// unknown selector. Whether the selector was handled is told by block->result.
int32_t DispatchOptimizerCommand(ModuleCallBlock* block) {
    if (!block) return -1;
    switch (block->selector) {
        case 571:
            // Result 0 means that the selector is known, and is set before the work starts. How
            // the pass went is for the reply record to tell.
            block->result = 0;
            OptimizeDocumentInSequence(static_cast<const ModuleArgsRecord*>(block->args),
                                       static_cast<ModuleReplyRecord*>(block->record));
            break;
        case 574:
            block->result = 0;
            AnswerItemQuery(block);
            break;
        case 578:
            block->result = 0;
            RunWithSettingsDialog();
            break;
        default:
            // Senders read any result other than 0 as a failed call.
            block->result = -1;
            break;
    }
    return 0;
}

namespace {

class PruvoModule : public CPMUnknown<IModuleInterface> {
public:
    using CPMUnknown::CPMUnknown;
    // Adds nothing of its own, so the bus and direct callers of the dispatcher get the same
    // behaviour.
    int32_t ModuleProcess(ModuleCallBlock* block) override { return DispatchOptimizerCommand(block); }
};

}  // namespace

REGISTER_IMPLEMENTATION(PruvoModule, kPruvoPrefix + 0x0B);
