// The script-name rule and the script-file check of the script facade.
#include "ScriptFiles.h"

#include "FileUtils.h"
#include "HostLog.h"
#include "PathText.h"
#include "SafePath.h"
#include "ScriptConstants.h"
#include "ScriptFileCheck.h"

// Decides whether a script may be run from a folder and turns the two into one path.
// ResolveScriptFile goes from the name's text to its extension, then to the folder, the joined
// path and last the file itself; the first step that fails sets the result, and Answer logs every
// outcome. The folder is compared in canonical form, so the checks after that step work on the
// canonical path and not on the caller's text.
bool IsPlainScriptName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\") != std::string_view::npos) return false;
    // Two dots are refused anywhere, so "a..b.jsx" fails too; a null character would end the name
    // early for code that reads it as a C string.
    return name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool HasScriptExtension(std::string_view name) {
    for (std::string_view extension : {std::string_view(".jsx"), std::string_view(".jsxbin")}) {
        // The strict comparison refuses a bare ".jsx", which has no name before the extension.
        // Case counts: "a.JSX" is refused.
        if (name.size() > extension.size() && name.substr(name.size() - extension.size()) == extension) return true;
    }
    return false;
}

namespace host::script {
namespace {

std::string Canonical(const IDFile& folder) {
    std::string path;
    // An empty string means failure, so callers test for it before they compare paths.
    return SafePath::Canonicalize(folder.GetPath(), &path) ? path : std::string();
}

// The application's "Scripts" tree, or an "Options" folder of a maker folder
// in "Plug-Ins" (and below it).
bool IsScriptFolder(const std::string& folder) {
    IDFile scripts;
    FileUtils::GetScriptsFolder(&scripts);
    const std::string scriptsPath = Canonical(scripts);
    if (!scriptsPath.empty() && PathContains(scriptsPath, folder)) return true;
    IDFile plugIns;
    FileUtils::GetPlugInsFolder(&plugIns);
    const std::string plugInsPath = Canonical(plugIns);
    if (plugInsPath.empty() || !PathContains(plugInsPath, folder) || folder == plugInsPath) return false;
    // The folder is longer than the plug-ins path here, so skipping the slash stays in range. With
    // "/h/Plug-Ins" and "/h/Plug-Ins/Maker/Options/x", below is "Maker/Options/x" and rest is
    // "Options/x", which passes; "Maker/OptionsOld" does not.
    const std::string_view below = std::string_view(folder).substr(plugInsPath.size() + 1);
    const auto slash = below.find('/');
    if (slash == std::string_view::npos) return false;  // the maker folder itself
    const std::string_view rest = below.substr(slash + 1);
    return rest == "Options" || rest.substr(0, 8) == "Options/";
}

int32_t Answer(int32_t result, const std::string& line) {
    WriteHostLogLine(line);
    return result;
}

}  // namespace

int32_t ResolveScriptFile(const std::string& name, const IDFile& folder, IDFile* file) {
    // Emptied first, so that no refusal leaves an earlier path in the caller's file.
    if (file) *file = IDFile();
    const std::string what = "script \"" + name + "\" in \"" + folder.GetPath() + "\"";
    if (!IsPlainScriptName(name)) return Answer(kScriptResultRefused, what + " refused: not a plain file name");
    if (!HasScriptExtension(name))
        return Answer(kScriptResultRefused, what + " refused: a script ends in \".jsx\" or \".jsxbin\"");
    const std::string canonicalFolder = Canonical(folder);
    if (canonicalFolder.empty() || !IsScriptFolder(canonicalFolder))
        return Answer(kScriptResultRefused, what + " refused: the folder is not one of the host's script folders");
    std::string path;
    if (!SafePath::ResolveInside(canonicalFolder, name, &path))
        return Answer(kScriptResultRefused, what + " refused: it leads out of its folder");
    if (!FileUtils::IsRegularFile(IDFile(path))) return Answer(kScriptResultFileNotFound, what + ": not found");
    if (file) *file = IDFile(path);
    return Answer(kScriptResultSuccess, what + ": " + path);
}

}  // namespace host::script
