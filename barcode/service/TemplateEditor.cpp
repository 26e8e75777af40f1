/*
 * Runs the template editor script through the script module and shows an alert for any result but
 * 0. RunTemplateEditor first puts the data into the session's script arguments, then
 * RunScriptThroughModule sends the script's name and folder. That order must stay, as the bus call
 * itself does not carry the data.
 */
#include "service/TemplateEditor.h"

#include <cstring>

#include "FileUtils.h"
#include "IScriptArgs.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "alerts/CaretParams.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRouter.h"
#include "core/QDXMAlerts.h"

namespace {

constexpr char kTemplateScriptNotFoundKey[] = "0x169b00kQDXMExternalScriptFileNotFound";
constexpr char kTemplateScriptErrorKey[] = "0x169b00kQDXMExternalScriptError";

}  // namespace

IDFile TemplateEditorFolder() {
    IDFile folder;
    FileUtils::GetAppFolder(&folder);
    for (const char* part : {"Plug-Ins", "Brenmoor", "Options", "VDP"}) FileUtils::AppendPath(&folder, part);
    return folder;
}

int16_t RunScriptThroughModule(const unsigned char* scriptName, const IDFile& folder) {
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    // The script module's form: the name, then the folder that holds it.
    args.param[0] = const_cast<unsigned char*>(scriptName);
    args.param[1] = const_cast<IDFile*>(&folder);
    // The preset stays in place when no module answers; RunTemplateEditor then shows the general
    // error, not the one for a missing file.
    ModuleCallBlock block{kModulePresetNoAnswer, 1201, &reply, &args};
    CallModule(kCodeScript, 0, &block);
    return static_cast<int16_t>(block.result);
}

int16_t RunTemplateEditor(const PMString* data) {
    if (InterfacePtr<IScriptArgs> store(GetExecutionContextSession(), IID_ISCRIPTARGS); store) {
        // Drops arguments set before this run. Without the store the script still runs, but these
        // arguments are not set.
        store->Clear();
        store->Set("templateSource", "2D");
        store->Set("templateData", data ? data->GetUTF8String() : std::string());
    }
    unsigned char name[256] = {};
    // The name has 29 characters, so name[0] is 29; one length byte allows no more than 255.
    name[0] = static_cast<unsigned char>(std::strlen(kTemplateEditorScriptName));
    std::memcpy(name + 1, kTemplateEditorScriptName, name[0]);
    const int16_t result = RunScriptThroughModule(name, TemplateEditorFolder());
    if (result != 0) {
        PMString text(result == kScriptFileNotFoundResult ? kTemplateScriptNotFoundKey : kTemplateScriptErrorKey,
                      PMString::kTranslateDuringCall);
        // Marked as not to be translated, so that the file name replaces ^1 as it stands.
        const PMString script(kTemplateEditorScriptName, PMString::kNoTranslate);
        ReplaceCaretParamsPM(text, &script);
        ShowAlertPM(text, kQDXMErrorAlert);
    }
    return result;
}
