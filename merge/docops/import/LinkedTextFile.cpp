/*
 * Turns the name in a text link into a local file and reads it through the text import filter.
 * LoadLinkedTextFile checks the name, lets ResolveLinkedTextFile search with the definition's
 * picture search settings, and asks the user only when that search fails. A found file and a
 * chosen one both end in Read, so locateOnly works the same for either.
 */
#include "docops/import/LinkedTextFile.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "alerts/Alerts.h"
#include "core/AlertSeam.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/ModalAlertDialog.h"
#include "docops/import/TextImportFilters.h"
#include "reports/assets/AssetResolution.h"
#include "files/PathStrings.h"

namespace {


// With locateOnly the file is not opened and `text` stays untouched; otherwise a non-zero filter
// result becomes 1.
int16_t Read(const std::string& path, IDataBase* database, int16_t locateOnly, PMString* text) {
    if (locateOnly) return 0;
    return ImportTextFile(IDFile(path), database, text) == 0 ? 0 : 1;
}

}  // namespace

int16_t ResolveLinkedTextFile(const std::string& name, IDataBase* database, const RecordDefinition* definition,
                              std::string* resolved, int32_t* assetIndex) {
    if (assetIndex) *assetIndex = -1;
    // The name is copied into a fixed, zero-filled buffer, so it must leave room for the
    // terminator; an embedded NUL would cut it short and search for another name.
    if (name.empty() || name.size() >= kAssetDataTextSize || name.find('\0') != std::string::npos) return 1;
    char dataText[kAssetDataTextSize] = {};
    std::memcpy(dataText, name.data(), name.size());
    char path[kAssetDataTextSize] = {};
    uint8_t found = 0;
    const bool searchOn = definition && definition->pictureSearch.enable;
    AssetRequest request;
    request.document = database ? UIDRef(database, database->GetRootUID()) : UIDRef::gNull;
    request.dataText = dataText;
    request.dataEncoding = 1;
    request.callerFolder = searchOn ? definition->pictureSearch.searchPath : "";
    request.callerSubfolders = searchOn && definition->pictureSearch.subDirs;
    // Like a picture: every outcome goes into the job's asset list.
    request.collect = true;
    request.httpMode = 1;
    AssetAnswer answer;
    answer.path = path;
    answer.found = &found;
    answer.assetIndex = assetIndex;
    // Both tests are needed: the resolver's result must be 0 and its found flag must be set.
    if (ResolveAssetFile(request, answer, 0) != 0 || !found) return 1;
    if (resolved) *resolved = path;
    return 0;
}

int16_t LoadLinkedTextFile(const PMString& fileName, IDataBase* database, int16_t pathStyle, int16_t locateOnly,
                           const RecordDefinition* recordDefinition, const uint8_t*, int16_t* askFlag, void*, void*,
                           int16_t* abortFlag, PMString* text, int32_t* assetIndex) {
    // The path is bounded in the encoding it is asked for before anything
    // is copied from it.
    const std::string bytes = pathStyle == 1 ? fileName.GetUTF8String() : fileName.GetPlatformString();
    if (bytes.empty() || bytes.size() > kPathBufferSize) return 1;
    const std::string path = fileName.GetUTF8String();
    std::string resolved;
    if (ResolveLinkedTextFile(path, database, recordDefinition, &resolved, assetIndex) == 0)
        return Read(resolved, database, locateOnly, text);

    if (!AppPrefs().askOnPlaceFailure || (askFlag && *askFlag == 0) || MergeQuestionsSkipped()) return 1;
    switch (AskContinueAbortNoPromptChooseFile(PMString("0x1B9B00kVNCVMsgStr90Key"), fileName, nullptr, nullptr)) {
    case 3: {
        // The chosen file is read directly, without the resolver, so `assetIndex` keeps what the
        // failed search gave it.
        const std::string chosen = ModalAlertRequest().chosenFile.GetUTF8String();
        if (chosen.empty() || chosen.size() > kPathBufferSize) return 1;
        return Read(chosen, database, locateOnly, text);
    }
    case 1:
        if (abortFlag) *abortFlag = 1;
        return 1;
    case 2:
        // A caller that passes the same flag again gets 1 for the next missing file without a
        // question.
        if (askFlag) *askFlag = 0;
        return 1;
    default:
        return 1;
    }
}
