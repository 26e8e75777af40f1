#include "core/actions/MenuScripts.h"

#include <filesystem>
#include <string>

#include "ScriptFiles.h"
#include "alerts/Alerts.h"
#include "engine/bus/out/ScriptModuleCall.h"
#include "memory/Pointers.h"
#include "records/settings/JobLog.h"
#include "records/settings/MergeModuleMode.h"
#include "records/settings/SettingsFolders.h"
#include "strings/PMStringConversions.h"

namespace {

constexpr int16_t kScriptNotFound = 29446;
constexpr int16_t kNoScriptModule = -1;

bool EndsWith(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char a = text[text.size() - tail.size() + i];
        if ((a >= 'A' && a <= 'Z' ? a + 32 : a) != tail[i]) return false;
    }
    return true;
}

IDFile OptionsFolder(const char* child) {
    IDFile plugin;
    GetMakerPluginFolder(&plugin);
    std::filesystem::path path = std::filesystem::path(plugin.GetPath()) / "Options";
    if (child) path /= child;
    return IDFile(path.string());
}

}  // namespace

int16_t FindScriptFile(const PMString& name, IDFile* file) {
    const std::string text = name.GetUTF8String();
    if (!IsPlainScriptName(text)) return kScriptNotFound;
    std::string candidates[2];
    int count = 0;
    if (EndsWith(text, ".jsx") || EndsWith(text, ".jsxbin")) {
        candidates[count++] = text;
    } else {
        candidates[count++] = text + ".jsx";
        candidates[count++] = text + ".jsxbin";
    }
    IDFile folders[4];
    GetModeOptionsFolder(MergeModuleMode, &folders[0]);
    folders[1] = OptionsFolder("Custom");
    folders[2] = OptionsFolder("Common");
    folders[3] = OptionsFolder(nullptr);
    for (const IDFile& folder : folders) {
        for (int i = 0; i < count; ++i) {
            const std::filesystem::path path = std::filesystem::path(folder.GetPath()) / candidates[i];
            std::error_code error;
            if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
                if (file) *file = IDFile(path.string());
                return 0;
            }
        }
    }
    return kScriptNotFound;
}

void RunMenuScript(IPMUnknown*, PMString name) {
    if (name.IsEmpty()) return;
    IDFile file;
    int16_t result = FindScriptFile(name, &file);
    const std::string note = "Script " + name.GetUTF8String() + (result == 0 ? ": " + file.GetPath() : ": not found");
    OpenErrorLogFile(note.data(), static_cast<int32_t>(note.size()));
    if (result == 0) {
        PStr255 scriptName{};
        CopyPMStringToPStr(PMString(file.GetName().c_str(), PMString::kNoTranslate), scriptName, 255);
        const IDFile folder = file.GetFolder();
        char* text = nullptr;
        int32_t length = 0;
        result = RunScriptThroughModule(scriptName, &folder, &text, &length);
        if (text) DisposePtr(text);
    }
    if (result == kScriptNotFound) {
        ShowErrorAlertKeyParams("0x1DB400kVNCVScriptFileNotFoundKey", &name);
    } else if (result == kNoScriptModule) {
        ShowErrorAlertCStr("0x1B9B00kVNCVScriptingSupportNotInstalledKey");
    }
}
