// The merge report's entry of a picture frame: what the frame holds after
// the pass beside what the data named, with the page it lies on (or the
// pasteboard side).
#include <algorithm>
#include <cstring>
#include <string>

#include "docops/items/ItemGeometry.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/items/PlacedFileLinks.h"
#include "engine/frames/VNCVPullFrameCallback.h"
#include "memory/Handles.h"
#include "records/definitions/RecordDefinition.h"
#include "records/utilities/TessaryLinkData.h"
#include "reports/mergereport/MergeReportLists.h"
#include "strings/PMStringConversions.h"

namespace {

void ToPStr(const PMString& text, PStr255 out) {
    const std::string bytes = text.GetPlatformString();
    out[0] = static_cast<uint8_t>(std::min<std::size_t>(bytes.size(), 255));
    std::memcpy(out + 1, bytes.data(), out[0]);
}

std::string FileNamePart(const uint8_t* path) {
    const std::string text(reinterpret_cast<const char*>(path + 1), path[0]);
    const std::size_t slash = text.find_last_of("/\\:");
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

}  // namespace

int16_t VNCVPullFrameCallback::AddFrameReportEntry() {
    if (!IsDocumentReportSelected() || !item.GetDataBase() || !item.ExistsInDB()) return 0;
    PStr255 before{}, data{}, after{};
    ToPStr(currentFileName, before);
    ToPStr(newFileName, data);
    int32_t state = 0;
    GetPlacedFileName(item, &state, after);
    if (after[0] == 0) std::memcpy(after, before, before[0] + 1u);
    // Changed when the frame held another file than the data names.
    const int16_t change = deleteFrame ? 2 : (FileNamePart(before) == FileNamePart(data) ? 0 : 1);
    PStr255 pageName{};
    GetItemReportPageName(item, pageName);
    MemHandle pairs = nullptr;
    GetTessaryLinkData(item, &pairs);
    const int16_t pictureStatus = placeResult == kPlaceFileMissing ? kMissingPictureStatus : 0;
    const int16_t result = AddPictureReportEntry(&link, change, after, data, valueStatus, pictureStatus, pageName,
                                                 locked, associated, pairs, 0, 0);
    if (pairs) DisposeHandle(pairs);
    return result;
}
