/*
 * Sends one script request, with name, folder, text and length pointers as parameters 0 to 3. The
 * answer is read from the block, not from CallModule's return value, so the preset comes back when
 * nothing replaced it.
 */
#include "engine/bus/out/ScriptModuleCall.h"

#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRouter.h"

int16_t RunScriptThroughModule(const unsigned char* scriptName, const IDFile* folder, char** resultText,
                               int32_t* resultLength) {
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    args.param[0] = const_cast<unsigned char*>(scriptName);
    args.param[1] = const_cast<IDFile*>(folder);
    args.param[2] = resultText;
    args.param[3] = resultLength;
    ModuleCallBlock block{kModulePresetNoAnswer, 1201, &reply, &args};
    CallModule(kCodeScript, 0, &block);
    return static_cast<int16_t>(block.result);
}
