// Asset data texts: the input's first byte picks the encoding, the HTTP
// mode and collection; the rest is the data text of a record, resolved
// against a document folder with search folders and an HTTP-ASSETS folder
// (no download service is loaded). Whatever is found must be a regular
// file, a "./" text's file must lie in the document's folder, and an HTTP
// asset's local name must stay a plain, safe name.
#include <cstring>
#include <string>

#include "FileUtils.h"
#include "FuzzHost.h"
#include "SafePath.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/state/records/JobSourceFile.h"
#include "reports/assets/AssetList.h"
#include "reports/assets/AssetResolution.h"
#include "reports/assets/HttpAssets.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckLocalName(const std::string& url) {
    const std::string name = HttpAssetFileName(url);
    Check(!name.empty() && name.size() <= 117 && name.front() != '.');
    Check(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_") ==
          std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(true);
    if (size < 1 || size > kAssetDataTextSize) return 0;
    const std::filesystem::path job = fuzzing::Scratch() / "job";
    static const bool prepared = [&] {
        std::filesystem::create_directories(job / "images");
        std::filesystem::create_directories(job / "HTTP-ASSETS");
        const uint8_t bytes[] = {'x'};
        fuzzing::WriteBytes(job / "images" / "a.pdf", bytes, 1);
        fuzzing::WriteBytes(fuzzing::Scratch() / "outside.pdf", bytes, 1);
        return true;
    }();
    (void)prepared;
    JobSourceFile() = IDFile((job / "job.indd").string());
    AppPrefs().httpLinksEnabled = 1;
    AppPrefs().searchDocumentFolder = 1;
    AppPrefs().searchSubfolders = 1;

    const uint8_t flags = data[0];
    char text[kAssetDataTextSize] = {0};
    std::memcpy(text, data + 1, size - 1);
    const bool dotPath = std::strncmp(text, "./", 2) == 0;
    AssetRequest request;
    request.dataText = text;
    request.dataEncoding = (flags & 1) ? 1 : 0;
    request.callerFolder = "";
    request.collect = (flags & 2) != 0;
    request.masterSpreads = (flags & 4) != 0;
    request.httpMode = (flags & 8) ? ((flags & 16) ? 1 : 0) : -1;
    request.confineToSearchRoots = (flags & 32) != 0;
    char path[kAssetPathBufferSize] = {0};
    uint8_t found = 0;
    int32_t type = 0;
    AssetLocation location;
    AssetAnswer answer;
    answer.path = path;
    answer.found = &found;
    answer.fileType = &type;
    answer.location = &location;
    ResolveAssetFile(request, answer, 0);
    Check(std::memchr(path, 0, sizeof path) != nullptr);
    if (found && type != kAssetMasterSpread) {
        Check(FileUtils::IsRegularFile(IDFile(path)));
        if (dotPath) Check(SafePath::IsInsideFolder(job.string(), path));
    }
    CheckLocalName(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    ClearAssetList();
    return 0;
}
