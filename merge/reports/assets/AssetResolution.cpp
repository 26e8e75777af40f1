/*
 * Turns the text a record gives for an asset into a local file, or a master spread name, and notes
 * the outcome in the asset list when collecting. ResolveAssetFile picks one route by the form of
 * the text: web address, "./" path, full path, or a name to search for. The last three end in
 * Resolution's Found, NotFound or Known, which fill the caller's answer and keep the list in step;
 * web addresses are handed to ResolveHttpAsset. Only the name search consults the list before
 * looking at the disk.
 */
#include "reports/assets/AssetResolution.h"

#include <cstring>
#include <vector>

#include "FileUtils.h"
#include "IDocument.h"
#include "IMasterSpreadList.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "SafePath.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/MergeTextUtilities.h"
#include "reports/assets/AssetList.h"
#include "reports/assets/AssetText.h"
#include "reports/assets/HttpAssets.h"
#include "reports/assets/MergeDocumentFolder.h"
#include "reports/utilities/PathHelpers.h"

namespace {


// The state of one ResolveAssetFile call; it refers to the caller's request and answer and must
// not outlive them. `key` is a copy because RewriteDotPath may overwrite the request's text, and
// the list must still be keyed by the text as it came.
struct Resolution {
    const AssetRequest& request;
    const AssetAnswer& answer;
    std::string key;   // the data text as it came: the asset's key
    bool collect = false;
    std::string documentFolder;

    void Found(const std::string& path, int32_t type) {
        assettext::CopyUtf8(path, answer.path, kAssetPathBufferSize);
        *answer.found = 1;
        if (answer.fileType) *answer.fileType = type;
        // Records the path from the answer buffer, so the list and the caller hold the same text
        // even if it was cut to fit.
        if (collect) AddAssetByName(key.c_str(), answer.path, request.dataEncoding, type, nullptr, answer.assetIndex);
    }
    // Known missing only once: a later resolution answers from the list.
    void NotFound() {
        // An existing entry is left alone: adding again would replace a path found earlier by the
        // empty one.
        if (!collect || FindAsset(key.c_str(), nullptr, request.dataEncoding, nullptr, nullptr, nullptr)) return;
        AddAssetByName(key.c_str(), "", request.dataEncoding, request.barcodeFile ? kAssetBarcodeFile : kAssetGenericFile,
                       nullptr, answer.assetIndex);
    }
    // True when the list already answers for the key (found or not).
    bool Known() {
        if (!collect) return false;
        char recorded[kAssetPathBufferSize];
        int32_t type = 0;
        if (!FindAsset(key.c_str(), recorded, request.dataEncoding, &type, nullptr, answer.assetIndex)) return false;
        // An entry with an empty path still returns true, with `found` left at 0. A name that was
        // missing once is therefore not searched for again while the list stands.
        if (recorded[0]) {
            assettext::CopyUtf8(recorded, answer.path, kAssetPathBufferSize);
            *answer.found = 1;
            if (answer.fileType) *answer.fileType = type;
        }
        return true;
    }
};

std::string Utf8Of(const char* bytes, int16_t encoding) {
    if (encoding == 1) return bytes;
    return assettext::DataText(bytes, encoding).GetUTF8String();
}

// The canonical path of a regular file, or empty.
std::string CanonicalRegularFile(const std::string& path) {
    std::string canonical;
    // Callers test and store the canonical form, so the folder checks apply to the file really
    // meant and not to its spelling.
    if (!SafePath::Canonicalize(path, &canonical)) return std::string();
    return FileUtils::IsRegularFile(IDFile(canonical)) ? canonical : std::string();
}

// The folder of the data file the last record fetch opened.
std::string LabelFolder() {
    std::string folder;
    SplitPathAtLastSeparator(EngineWork.currentDataFilePath, &folder, nullptr, '/');
    return folder;
}

// The folders a confined result may lie in. The document and record folders are included even when
// the preferences leave them out of the name search, so this list is wider than the search order
// in SearchByName.
std::vector<std::string> SearchRoots(const Resolution& r) {
    std::vector<std::string> roots;
    if (!r.documentFolder.empty()) {
        roots.push_back(r.documentFolder);
        roots.push_back(r.documentFolder + "/" + kHttpAssetsFolderName);
    }
    if (const std::string label = LabelFolder(); !label.empty()) roots.push_back(label);
    if (r.request.callerFolder[0]) roots.push_back(r.request.callerFolder);
    // Each slot is a fixed-size array, and strnlen keeps the read inside it even when no
    // terminator is present.
    for (const auto& slot : AppPrefs().searchPaths)
        if (slot[0]) roots.emplace_back(slot, strnlen(slot, sizeof slot));
    return roots;
}

bool InsideSearchRoots(const Resolution& r, const std::string& path) {
    for (const std::string& root : SearchRoots(r))
        if (SafePath::IsInsideFolder(root, path)) return true;
    return false;
}

// Rewrites a "./" text against the document's folder, in the caller's
// buffer and its encoding. False (buffer unchanged) when there is no folder
// or the result would not fit.
bool RewriteDotPath(Resolution& r, std::string* utf8Path) {
    if (r.documentFolder.empty()) return false;
    // Dropping only the dot keeps the slash: "./img/a.pdf" under "/jobs/x" becomes
    // "/jobs/x/img/a.pdf".
    const std::string rest = Utf8Of(r.request.dataText, r.request.dataEncoding).substr(1);
    *utf8Path = r.documentFolder + rest;
    std::string bytes = *utf8Path;
    if (r.request.dataEncoding != 1) bytes = assettext::FromUtf8(*utf8Path).GetPlatformString();
    // Measured after conversion, because the platform encoding may need a different number of
    // bytes than UTF-8. Equality is refused too, as the copy below adds a terminator.
    if (bytes.size() >= static_cast<size_t>(kAssetDataTextSize)) return false;
    std::memcpy(r.request.dataText, bytes.c_str(), bytes.size() + 1);
    return true;
}

void ResolveFullPath(Resolution& r, const std::string& utf8Path, bool insideDocumentFolder) {
    // The path as asked for stays in the answer if the file is not found; Found replaces it by the
    // canonical one.
    assettext::CopyUtf8(utf8Path, r.answer.path, kAssetPathBufferSize);
    // A drive-letter path names nothing here; it must never be taken as a
    // name relative to the process's current folder.
    std::string file = utf8Path.empty() || utf8Path[0] != '/' ? std::string() : CanonicalRegularFile(utf8Path);
    // A "./" text must stay in the document's folder: "./../a.pdf" counts as not found even if
    // that file exists.
    if (!file.empty() && insideDocumentFolder && !SafePath::IsInsideFolder(r.documentFolder, file)) file.clear();
    if (!file.empty() && r.request.confineToSearchRoots && !InsideSearchRoots(r, file)) file.clear();
    if (file.empty()) return r.NotFound();
    r.Found(file, IsDocumentPath(file.c_str(), r.request.barcodeFile));
}

// A hit that is no regular file or lies outside the permitted roots counts as a miss, and the
// caller goes on to its next folder. Only the first hit in a folder is considered.
bool SearchFolder(Resolution& r, const std::string& name, const std::string& folder, bool subfolders) {
    if (folder.empty()) return false;
    IDFile file;
    uint8_t found = 0;
    FindFileInFolder(name, folder, subfolders, &file, &found);
    if (!found) return false;
    std::string path = CanonicalRegularFile(file.GetPath());
    if (path.empty()) return false;
    if (r.request.confineToSearchRoots && !InsideSearchRoots(r, path)) return false;
    r.Found(path, IsDocumentPath(path.c_str(), r.request.barcodeFile));
    return true;
}

bool FindMasterSpreadNamed(const UIDRef& document, const std::string& name) {
    if (!document.GetDataBase()) return false;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) return false;
    InterfacePtr<IMasterSpreadList> masters(doc, IID_IMASTERSPREADLIST);
    return masters && masters->FindMasterSpread(assettext::FromUtf8(name)) != kInvalidUID;
}

// Tries the places in a fixed order and stops at the first hit: document folder, record folder,
// the caller's folder, the preference paths, then the document's master spreads. The same name in
// two places therefore resolves to the earlier one.
void SearchByName(Resolution& r) {
    const std::string text = Utf8Of(r.request.dataText, r.request.dataEncoding);
    // Both separators are accepted, and the folder part is ignored: "pics\small\a.tif" searches
    // for "a.tif". A text ending in a separator leaves no name and goes straight to NotFound.
    const size_t separator = text.find_last_of("/\\");
    const std::string name = separator == std::string::npos ? text : text.substr(separator + 1);
    assettext::CopyUtf8(text, r.answer.path, kAssetPathBufferSize);
    // Follows the copy above, so an asset already recorded as missing still answers with its text.
    if (r.Known()) return;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const bool deep = prefs.searchSubfolders != 0;
    if (!name.empty()) {
        if (prefs.searchDocumentFolder && SearchFolder(r, name, r.documentFolder, deep)) return;
        if (prefs.searchRecordLabelFolder && SearchFolder(r, name, LabelFolder(), deep)) return;
        // The caller's folder follows the caller's own subfolder setting; the others follow the
        // preference.
        if (SearchFolder(r, name, r.request.callerFolder, r.request.callerSubfolders)) return;
        for (const auto& slot : prefs.searchPaths) {
            if (slot[0] && SearchFolder(r, name, std::string(slot, strnlen(slot, sizeof slot)), deep)) return;
        }
        if (r.request.masterSpreads && FindMasterSpreadNamed(r.request.document, name)) {
            // No file is involved here: the answer's path is the bare spread name, and the type
            // tells the caller so.
            r.Found(name, kAssetMasterSpread);
            return;
        }
    }
    assettext::CopyUtf8(text, r.answer.path, kAssetPathBufferSize);
    r.NotFound();
}

}  // namespace

namespace {

// Depth first, in listing order: each subfolder is tested before the
// folders below it, and the walk stops at the first hit, so a name found
// near the top never costs a listing of the whole tree.
bool FindBelow(const IDFile& folder, const std::string& name, IDFile* file) {
    std::vector<DirectoryEntry> entries;
    // A folder that cannot be listed counts as holding no match, and the walk goes on with its
    // siblings.
    if (FileUtils::ListFolder(folder, false, &entries) != 0) return false;
    for (const DirectoryEntry& entry : entries) {
        // Linked folders are skipped, since a link back to a parent would make the recursion
        // endless.
        if (entry.kind != DirectoryEntry::Kind::kFolder || entry.isSymbolicLink) continue;
        IDFile candidate = entry.file;
        FileUtils::AppendPath(&candidate, name);
        if (FileUtils::IsRegularFile(candidate)) {
            *file = candidate;
            return true;
        }
        if (FindBelow(entry.file, name, file)) return true;
    }
    return false;
}

}  // namespace

// The return value is 0 in every case; a hit shows only in `found`. `file` is untouched on a miss.
int16_t FindFileInFolder(const std::string& name, const std::string& folder, bool subfolders, IDFile* file,
                         uint8_t* found) {
    if (found) *found = 0;
    if (name.empty() || folder.empty()) return 0;
    IDFile hit(folder);
    FileUtils::AppendPath(&hit, name);
    bool present = FileUtils::IsRegularFile(hit);
    // The folder itself has been tested by now, so a file at its top wins over one of the same
    // name further down.
    if (!present && subfolders) present = FindBelow(IDFile(folder), name, &hit);
    if (!present) return 0;
    if (file) *file = hit;
    if (found) *found = 1;
    return 0;
}

int16_t ResolveAssetFile(const AssetRequest& request, const AssetAnswer& answer, int16_t status) {
    // An earlier error is passed through before any output is touched.
    if (status) return status;
    // Cleared ahead of the argument checks, so a call that returns early with status 0 still reads
    // as not found. `callerFolder` may be empty but not null.
    if (answer.found) *answer.found = 0;
    if (!request.dataText || !request.callerFolder || !answer.path || !answer.found || !request.dataText[0]) return 0;
    // Both the length and the copy are bounded by the buffer size. Collecting is off in
    // kVendoraMode whatever the request says, so the list is neither read nor written there.
    Resolution r{request, answer, std::string(request.dataText, strnlen(request.dataText, kAssetDataTextSize)),
                 request.collect && MergeModuleMode != kVendoraMode, MergeDocumentFolderPath(request.document)};
    answer.path[0] = 0;

    const PMString text = assettext::DataText(request.dataText, request.dataEncoding);
    // Tested first because a web address also contains slashes. When the request or the
    // preferences rule links out, the text falls through to the path and name rules below.
    if (request.httpMode != kHttpModeNone && AppPrefs().httpLinksEnabled && IsHttpUrl(text, false)) {
        ResolveHttpAsset(request.document, r.key.c_str(), text.GetUTF8String(), request.dataEncoding, r.collect,
                         request.httpMode, answer.path, answer.found, answer.fileType, answer.location,
                         answer.assetIndex);
        return 0;
    }
    if (std::strncmp(request.dataText, "./", 2) == 0) {
        std::string path;
        if (!RewriteDotPath(r, &path)) {
            // The text could not be rewritten, so it is reported as it came, and no other folder
            // is tried.
            assettext::CopyUtf8(Utf8Of(request.dataText, request.dataEncoding), answer.path, kAssetPathBufferSize);
            r.NotFound();
            return 0;
        }
        ResolveFullPath(r, path, true);
        return 0;
    }
    char separator = 0;
    // Drive-letter paths take this branch so that they are reported as missing instead of having
    // their last part searched for by name.
    if (IsDriveLetterPath(request.dataText, &separator) || request.dataText[0] == '/') {
        ResolveFullPath(r, Utf8Of(request.dataText, request.dataEncoding), false);
        return 0;
    }
    SearchByName(r);
    return 0;
}
