/*
 * Looks up a script by name, notes the outcome in the log, runs the script when it was found and
 * turns two of the result codes into alerts.
 */
#include "core/actions/MenuScripts.h"

#include <string>

#include "FileUtils.h"
#include "alerts/Alerts.h"
#include "engine/bus/out/ScriptModuleCall.h"
#include "records/settings/JobLog.h"

void RunMenuScript(IPMUnknown*, PMString name) {
    if (name.IsEmpty()) return;
    // The alert shows this copy, so it gives the name as asked whatever the lookup does to name.
    const PMString asked = name;
    IDFile folder;
    int16_t result = FindScriptFile(name, &folder);
    IDFile file = folder;
    FileUtils::AppendPath(&file, name);
    const std::string note = "Script " + asked.GetUTF8String() + (result == 0 ? ": " + file.GetPath() : ": not found");
    OpenErrorLogFile(note.data(), static_cast<int32_t>(note.size()));
    if (result == 0) {
        uint8_t scriptName[256] = {0};
        ScriptNameForModule(name, scriptName);
        result = RunScriptThroughModule(scriptName, &folder, nullptr, nullptr);
    }
    // result holds the lookup's code when nothing ran and the module's code otherwise, so these
    // tests serve both.
    if (result == kScriptNotFound) {
        ShowErrorAlertKeyParams("0x1DB400kVNCVScriptFileNotFoundKey", &asked);
    } else if (result == kScriptModuleMissing) {
        ShowErrorAlertCStr("0x1B9B00kVNCVScriptingSupportNotInstalledKey");
    }
}
