/*
 * Relinks placed graphics whose file is gone, for frames that carry no link data. A frame with
 * data passes through ParseFrameLink and ProcessFrameLink, which raises linkSeen; FinishFrame then
 * acts only when that mark is still down. It takes the bare file name from the old path, gives it
 * to the asset search and relinks the item to the path found.
 */
#include "engine/walk/VNCVUpdtLnkdFilesFrameCallback.h"

#include <cstring>
#include <utility>

#include "IDataBase.h"
#include "dialogs/ProgressWindow.h"
#include "docops/items/PlacedFileLinks.h"
#include "memory/Handles.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"
#include "reports/assets/AssetResolution.h"
#include "strings/PMStringConversions.h"

namespace {

constexpr int32_t kMissingFile = 2;  // GetPlacedFileName's state of a file that is gone

// The placed file's name without its folder, as a C string: a missing
// file's old folder names nothing, so the search looks for the name.
void FileNameOf(const PStr255 path, char* name) {
    // Byte 0 of the path is its length. The 10 bytes "/art/a.png" leave base after the second
    // slash, so 5 bytes, "a.png", are copied. Without a separator the whole text is the name.
    const char* begin = reinterpret_cast<const char*>(path + 1);
    const char* end = begin + path[0];
    const char* base = begin;
    for (const char* p = begin; p != end; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    const size_t length = static_cast<size_t>(end - base);
    std::memcpy(name, base, length);
    name[length] = 0;
}

}  // namespace

VNCVUpdtLnkdFilesFrameCallback::VNCVUpdtLnkdFilesFrameCallback(int16_t progress, int32_t total, PMString titleKey)
    : ownerWord(GetModeProductName(), PMString::kNoTranslate) {
    // Stays 1 until the key handle exists, so the early return leaves the object marked unusable.
    status = 1;
    linkRec.auxKey = NewHandle(0);
    if (!linkRec.auxKey) return;
    showProgress = progress;
    itemTotal = total;
    title = std::move(titleKey);
    if (showProgress) {
        PMString shown = title;
        shown.Translate();
        PStr255 text;
        CopyPMStringToPStr(shown, text, 255);
        ShowProgressWindow(text, 0, 1, 0, 0, 0);
        progressOpen = true;
    }
    status = 0;
}

VNCVUpdtLnkdFilesFrameCallback::~VNCVUpdtLnkdFilesFrameCallback() {
    // Tests progressOpen rather than showProgress, so a constructor that returned early closes no
    // window.
    if (progressOpen) ShowProgressWindow(nullptr, -1, 0, 0, 0, 0);
    if (linkRec.auxKey) DisposeHandle(linkRec.auxKey);
}

int16_t VNCVUpdtLnkdFilesFrameCallback::ParseFrameLink(void* linkBytes) {
    if (!linkBytes) return 0;
    // The reset below would lose the only reference to the key handle, which the destructor has to
    // dispose of, so it is carried across.
    MemHandle keys = linkRec.auxKey;
    linkRec = dbLinkRec{};
    linkRec.auxKey = keys;
    EngineStatus = DecodeVarLinkRecAndFree(linkBytes, false, &linkRec, EngineStatus);
    return 1;
}

int16_t VNCVUpdtLnkdFilesFrameCallback::ProcessFrameLink() {
    linkSeen = 1;
    return 0;
}

int32_t VNCVUpdtLnkdFilesFrameCallback::FinishFrame() {
    int32_t result = 0;
    int32_t state = 0;
    PStr255 placed{};
    if (linkSeen == 0 && GetPlacedFileName(item, &state, placed) == 0 && state == kMissingFile && placed[0] != 0) {
        char dataText[kAssetDataTextSize] = {};
        FileNameOf(placed, dataText);
        char path[kAssetDataTextSize] = {};
        uint8_t found = 0;
        AssetRequest request;
        request.document = UIDRef(item.GetDataBase(), item.GetDataBase() ? item.GetDataBase()->GetRootUID() : kInvalidUID);
        request.dataText = dataText;
        request.dataEncoding = 1;
        request.callerFolder = "";
        AssetAnswer answer;
        answer.path = path;
        answer.found = &found;
        EngineStatus = ResolveAssetFile(request, answer, EngineStatus);
        // found starts at 0; a search without a hit leaves the item as it is and the result 0.
        if (found) result = UpdateLinkedFile(item, path);
    }
    // Reset whichever way the frame went. Left at 1, it would make the next frame without a link
    // look linked.
    linkSeen = 0;
    return result;
}
