// The module object on the session and its selector table.
#include "service/QDXMModule.h"

#include "CPMUnknown.h"
#include "PlugInRegistration.h"
#include "bus/ModuleArgsRecord.h"
#include "service/FrameBarcodeService.h"

namespace {

using QuadrixHandler = int16_t (*)(const QuadrixArgs&);

struct QuadrixSelector {
    int32_t selector;
    QuadrixHandler handler;
};

// Searched from the top and left at the first match, so a selector must stand here only once. A
// new command needs a row here and no change in the dispatcher.
constexpr QuadrixSelector kQuadrixSelectors[] = {
    {1330, &UpdateFrameBarcode},  {1331, &ClearTempFilesCommand}, {1332, &EditFrameBarcode},
    {1333, &RemoveFrameBarcode},  {1334, &BuildTextBarcode},      {1335, &SetFramePlainText},
    {1336, &CheckBarcodeFontCommand}, {1337, &RunTemplateEditorCommand}, {1338, &GetFrameBarcodeData},
};

class QDXMModule : public CPMUnknown<IQDXMModule> {
public:
    using CPMUnknown::CPMUnknown;
    // Returns 0 even for an unknown selector; the outcome is in the block's result.
    int32_t ModuleProcess(ModuleCallBlock* block) override {
        DispatchQuadrixCommand(block);
        return 0;
    }
};

}  // namespace

void DispatchQuadrixCommand(ModuleCallBlock* block) {
    if (!block) return;
    for (const QuadrixSelector& entry : kQuadrixSelectors) {
        if (entry.selector != block->selector) continue;
        const QuadrixArgs args(static_cast<const ModuleArgsRecord*>(block->args));
        // Widening a signed value keeps its sign: a handler's -1 is stored as -1, not as 65535.
        block->result = static_cast<int32_t>(entry.handler(args));
        return;
    }
    block->result = kModulePresetNotHandled;
}

REGISTER_IMPLEMENTATION(QDXMModule, 0x169B05);
