/*
 * Serves commands that reach Tabulon over the module bus. TabulonModule hands each call block to
 * DispatchTabulonCommand, which chooses the action by selector and writes the outcome into the
 * block. Menu states travel back as single bytes through the pointers in the argument record.
 */
#include "core/TabulonModule.h"

#include "CPMUnknown.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "build/IndexBuild.h"
#include "bus/IModuleInterface.h"
#include "bus/ModuleArgsRecord.h"
#include "core/TagMarkupImport.h"
#include "core/TaggerPanel.h"
#include "dialogs/PlugInDialogs.h"
#include "proof/PageProof.h"
#include "ui/TabulonPrefsDialog.h"

namespace {

constexpr int32_t kTabulonUnknownSelector = -1018;

void WriteStateByte(ModuleArgsRecord* args, int index, bool on) {
    if (!args || !args->param[index]) return;
    *static_cast<uint8_t*>(args->param[index]) = on ? 1 : 0;
}

void ReportMenuStates(ModuleArgsRecord* args) {
    if (!args) return;
    InterfacePtr<IDocument> front(GetFrontDocument());
    WriteStateByte(args, 0, front != nullptr);
    WriteStateByte(args, 1, true);
    // The slot is tested here as well, so the panel manager is not asked for a state that nobody
    // wants.
    if (args->param[2]) WriteStateByte(args, 2, IsTaggerPanelVisible());
    if (args->param[3]) WriteStateByte(args, 3, CanImportTagMarkup());
    WriteStateByte(args, 4, true);
}

}  // namespace

int32_t DispatchTabulonCommand(ModuleCallBlock* block) {
    if (!block) return 0;
    auto* args = static_cast<ModuleArgsRecord*>(block->args);
    switch (block->selector) {
        // This selector starts nothing but still gets result 0, unlike an unknown one.
        case 1370: break;
        case 1371: ReportMenuStates(args); break;
        case 1372: RunTabulonPageProof(); break;
        case 1373: RunTabulonBuild(); break;
        case 1374: ShowTaggerPanel(!IsTaggerPanelVisible()); break;
        case 1375: ImportTagMarkupIntoSelection(); break;
        case 1376: ShowTabulonPrefsDialog(kTabulonGeneralPanel); break;
        default:
            // The function returns 0 here too, so a caller can tell an unknown selector only from
            // the block's result.
            block->result = kTabulonUnknownSelector;
            return 0;
    }
    block->result = 0;
    return 0;
}

class TabulonModule : public CPMUnknown<IModuleInterface> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t ModuleProcess(ModuleCallBlock* block) override { return DispatchTabulonCommand(block); }
};

REGISTER_IMPLEMENTATION(TabulonModule, 0x13C705);
