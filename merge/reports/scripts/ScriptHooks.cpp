/*
 * Finds script files in fixed folders and passes their names and folders to the script module.
 * Menu scripts are only located here, while the pre-processing and session scripts are also run.
 * Each file name, whether fixed, given by a caller or listed from a folder, passes through
 * ResolveScriptInFolder before it is used. The pre-processing runs bring back a number from the
 * script; the session runs look only at the module's status.
 */
#include "reports/scripts/ScriptHooks.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "DirectoryEntry.h"
#include "FileUtils.h"
#include "IScriptArgs.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "SafePath.h"
#include "ScriptFiles.h"
#include "alerts/Alerts.h"
#include "engine/bus/out/ScriptModuleCall.h"
#include "records/settings/MergeModuleMode.h"
#include "records/settings/SettingsFolders.h"
#include "strings/PMStringConversions.h"

namespace {

constexpr char kPreprocessingScriptName[] = "KVT Preprocessing.jsxbin";
constexpr char kWorkflowScriptName[] = "KVT WF Preprocessing.jsxbin";

IDFile ScriptOptionsFolder(const char* child) {
    IDFile folder;
    GetMakerPluginFolder(&folder);
    FileUtils::AppendPath(&folder, "Options");
    FileUtils::AppendPath(&folder, child);
    return folder;
}

// The one rule for every script name joined to a folder: a plain name
// whose resolved path stays inside the folder and names a regular file.
bool ResolveScriptInFolder(const IDFile& folder, const std::string& name, IDFile* file) {
    // The name is tested before it is joined to the folder, and the folder is made canonical
    // before the inside test, so that a link in the folder's own path does not make its files seem
    // to lie outside.
    if (!IsPlainScriptName(name)) return false;
    std::string canonicalFolder, path;
    if (!SafePath::Canonicalize(folder.GetPath(), &canonicalFolder)) return false;
    if (!SafePath::ResolveInside(canonicalFolder, name, &path)) return false;
    // This test also turns away a directory whose name looks like a script's.
    if (!FileUtils::IsRegularFile(IDFile(path))) return false;
    if (file) *file = IDFile(path);
    return true;
}

bool ScriptNameEndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void SetScriptModeArgument() {
    InterfacePtr<IScriptArgs> args(GetExecutionContextSession(), IID_ISCRIPTARGS);
    // Without the session's argument store the run goes on with no mode set.
    if (!args) return;
    // Clearing first keeps arguments of an earlier run from reaching this script.
    args->Clear();
    args->Set("mode", MergeModuleMode == kVendoraMode ? "Catalog" : "VDP");
}

// The answer is decimal 8-bit text of exactly `length` bytes (no terminator
// is assumed); anything else reads as no number.
int16_t ReadScriptAnswer(const char* text, int32_t length) {
    if (!text || length <= 0) return 0;
    int64_t number = 0;
    const auto [end, error] = std::from_chars(text, text + length, number);
    // The number must fill the whole answer: "12" gives 12, but "12 ", "+12" and a value beyond 64
    // bits give 0.
    if (error != std::errc() || end != text + length) return 0;
    // Only the low 16 bits are kept, read as signed: 65535 becomes -1, and 65536 becomes 0, which
    // callers take as leave to go on.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(number) & 0xFFFF));
}

int16_t RunCommonScript(const char* name) {
    SetScriptModeArgument();
    IDFile file;
    // A missing script counts as success, so a site without one is not held up.
    if (!ResolveScriptInFolder(ScriptOptionsFolder("Common"), name, &file)) return 0;
    uint8_t scriptName[256] = {0};
    ScriptNameForModule(PMString(name, PMString::kNoTranslate), scriptName);
    const IDFile folder = file.GetFolder();
    char* answer = nullptr;
    int32_t length = 0;
    const int16_t status = RunScriptThroughModule(scriptName, &folder, &answer, &length);
    // The answer is read only when the module reports success; a failure status takes its place.
    const int16_t result = status != 0 ? status : ReadScriptAnswer(answer, length);
    // Freed on both outcomes; when the module set no answer the pointer is still null, which free
    // accepts.
    std::free(answer);  // the module allocates it with the C runtime
    return result;
}

}  // namespace

void ScriptNameForModule(const PMString& name, uint8_t* pascal) { CopyPMStringToPStrUTF8(name, pascal, 256); }

int16_t FindScriptFile(PMString& name, IDFile* folder) {
    const std::string text = name.GetUTF8String();
    std::string source;
    // Dropping the last three characters turns "a.jsxbin" into "a.jsx". For other names the source
    // stays empty and is skipped below.
    if (ScriptNameEndsWith(text, ".jsxbin")) source = text.substr(0, text.size() - 3);
    IDFile modeFolder;
    GetModeOptionsFolder(MergeModuleMode, &modeFolder);
    const IDFile folders[] = {modeFolder, ScriptOptionsFolder("Custom")};
    for (const IDFile& candidate : folders) {
        // For "a.jsxbin" the order is a.jsx then a.jsxbin in the mode folder, then the same two in
        // the custom folder.
        const std::string* names[] = {&source, &text};
        for (const std::string* tried : names) {
            if (tried->empty() || !ResolveScriptInFolder(candidate, *tried, nullptr)) continue;
            if (folder) *folder = candidate;
            // The caller's name changes only when the source was taken, so name and folder
            // together always point at the file found.
            if (tried == &source) name = PMString::FromUTF8(source, nullptr, PMString::kNoTranslate);
            return 0;
        }
    }
    return kScriptNotFound;
}

std::vector<std::string> ListSessionScripts(const IDFile& folder) {
    std::vector<std::string> names;
    std::vector<DirectoryEntry> entries;
    if (!folder.IsFolder() || FileUtils::ListFolder(folder, false, &entries) != 0) return names;
    for (const DirectoryEntry& entry : entries) {
        if (entry.name.empty() || entry.name[0] == '.' || !HasScriptExtension(entry.name)) continue;
        // A listed entry can still be a link that leads out of the folder, so each one is resolved
        // as well.
        if (ResolveScriptInFolder(folder, entry.name, nullptr)) names.push_back(entry.name);
    }
    // Capitals sort before small letters, so "B.jsx" runs before "a.jsx"; a number prefix such as
    // "01" fixes the order.
    std::sort(names.begin(), names.end());  // by bytes: char_traits compares as unsigned char
    return names;
}

int16_t GetScriptFileNameAt(const IDFile& folder, int32_t index, PMString* name) {
    const std::vector<std::string> names = ListSessionScripts(folder);
    // The folder is listed anew on each call, so an index holds only while the folder's contents
    // stay the same.
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return 1;
    if (name) *name = PMString::FromUTF8(names[static_cast<std::size_t>(index)], nullptr, PMString::kNoTranslate);
    return 0;
}

int16_t FindSessionScriptFolder(IDFile* folder) {
    IDFile panel, scripts;
    FileUtils::GetScriptsPanelFolder(&panel);
    FileUtils::GetScriptsFolder(&scripts);
    // The loop works on copies, which the two appends below extend in place. The panel folder
    // comes first and wins when both exist.
    for (IDFile candidate : {panel, scripts}) {
        FileUtils::AppendPath(&candidate, "Brenmoor");
        FileUtils::AppendPath(&candidate, "Session");
        if (candidate.IsFolder()) {
            if (folder) *folder = candidate;
            return 0;
        }
    }
    return 1;
}

int16_t RunExternalScript() {
    IDFile folder;
    if (FindSessionScriptFolder(&folder) != 0) return 1;
    // One listing: a folder that grows while its scripts run does not keep
    // the run going.
    for (const std::string& name : ListSessionScripts(folder)) {
        PMString scriptName = PMString::FromUTF8(name, nullptr, PMString::kNoTranslate);
        uint8_t pascal[256] = {0};
        ScriptNameForModule(scriptName, pascal);
        // No answer is asked for, so a session script cannot stop the run through a returned
        // number.
        if (RunScriptThroughModule(pascal, &folder, nullptr, nullptr) == 0) continue;
        PMString text("0x1B9E00kVNCVRuleErrorLaunchingExternalScript");
        // The key is translated before the placeholder is appended, since with the suffix attached
        // it would no longer match its table entry.
        text.Translate();
        text.Append(PMString(" [^0]", PMString::kNoTranslate));
        ShowErrorAlertPMParams(text, &scriptName, nullptr, nullptr);
    }
    return 0;
}

int16_t RunPreprocessingScript() { return RunCommonScript(kPreprocessingScriptName); }

int16_t RunWFPreprocessingScript() { return RunCommonScript(kWorkflowScriptName); }
