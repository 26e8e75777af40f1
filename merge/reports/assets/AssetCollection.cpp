/*
 * Walks the asset list once, fetching web assets that were only tested, copying each file beside
 * an XML log and writing one line per asset. CollectAssets opens the log first, then reserves the
 * names of assets already in the log's folder, and only then starts copying. AssetDestinations
 * holds the source-to-copy mapping for the run. The log descriptor doubles as the switch for
 * copying: while it is negative, downloads and verification still run but nothing is copied or
 * logged. Log write errors are remembered and returned at the end.
 */
#include "reports/assets/AssetCollection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>

#include "FileUtils.h"
#include "dialogs/ProgressWindow.h"
#include "docops/place/ProbePlace.h"
#include "engine/run/output/FileOutputJob.h"
#include "files/FileCalls.h"
#include "reports/assets/AssetList.h"
#include "reports/assets/AssetProgress.h"
#include "reports/assets/AssetText.h"
#include "reports/assets/HttpAssets.h"

namespace {

constexpr const char* kCopyingAssetsKey = "0x1B9E00kVNCVProgressCopyingAssets";
constexpr const char* kAssetLogHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<assets>\n";
constexpr const char* kAssetLogTail = "</assets>\n";
constexpr const char* kAssetXmlReplacement = "\xEF\xBF\xBD";

int16_t WriteAssetLogText(int16_t descriptor, const std::string& text) {
    int16_t error = 0;
    int32_t count = static_cast<int32_t>(text.size());
    return WriteFile(descriptor, text.data(), &count, &error, 0);
}

// The length of the UTF-8 sequence at `at` when it is well-formed and a
// character XML may carry; else 0.
size_t AssetXmlCharacterLength(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The lead byte's high bits give the length. A continuation byte (10xxxxxx) matches none of
    // the patterns and yields 0, so a stray one is refused as a lead.
    const size_t length = lead < 0x80           ? 1
                          : (lead & 0xE0) == 0xC0 ? 2
                          : (lead & 0xF0) == 0xE0 ? 3
                          : (lead & 0xF8) == 0xF0 ? 4
                                                  : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // The shift keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by sequence length: the smallest value that needs that many bytes. C0 80 decodes to
    // 0, below 0x80, and is refused.
    static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF) return 0;       // overlong or too large
    if (value >= 0xD800 && value <= 0xDFFF) return 0;                 // surrogate
    if (value == 0xFFFE || value == 0xFFFF) return 0;                 // not a character
    if (value < 0x20 && value != '\t' && value != '\n' && value != '\r') return 0;
    return length;
}

// The file name of a UTF-8 path (after its last '/').
std::string AssetFileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "name.ext" -> "name-N.ext" (a leading dot is part of the name).
std::string NumberedAssetName(const std::string& name, int number) {
    // The number goes before the last dot: "a.tar.gz" with 2 becomes "a.tar-2.gz", while
    // ".profile" becomes ".profile-2".
    const size_t dot = name.rfind('.');
    const std::string suffix = "-" + std::to_string(number);
    if (dot == std::string::npos || dot == 0) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// Where each asset's copy goes: one destination per source path, never
// one name for two sources.
class AssetDestinations {
public:
    AssetDestinations(std::string folder, const std::string& logName) : folder_(std::move(folder)) {
        used_.insert(logName);
    }
    // An asset that already lies in the folder keeps its name there, so no
    // other asset's copy lands on it.
    void Reserve(const std::string& source) {
        // Only files directly in the folder count; a further '/' after the prefix means a
        // subfolder, whose files get copied like others.
        if (source.rfind(folder_ + "/", 0) != 0 || source.find('/', folder_.size() + 1) != std::string::npos) return;
        if (used_.count(AssetFileNameOf(source)) || bySource_.count(source)) return;
        used_.insert(AssetFileNameOf(source));
        // Mapping the source to itself makes For return the same path, which CollectAssets takes
        // as "no copy needed".
        bySource_[source] = source;
    }
    std::string For(const std::string& source) {
        const auto known = bySource_.find(source);
        if (known != bySource_.end()) return known->second;
        const std::string name = AssetFileNameOf(source);
        // With "a.pdf" taken, a second source of that name gets "a-2.pdf" and a third "a-3.pdf".
        const std::string chosen = folder_ + "/" + FreeName(name);
        used_.insert(AssetFileNameOf(chosen));
        bySource_[source] = chosen;
        return chosen;
    }

private:
    std::string FreeName(const std::string& name) const {
        if (!used_.count(name)) return name;
        // Ends because `used_` is finite, so some number is still free.
        for (int number = 2;; ++number) {
            const std::string candidate = NumberedAssetName(name, number);
            if (!used_.count(candidate)) return candidate;
        }
    }

    std::string folder_;
    std::set<std::string> used_;
    std::map<std::string, std::string> bySource_;
};

// Prepares the log: its folder made, a regular file at its place removed,
// the file created and opened, the head written. -1 when any step fails.
int16_t OpenAssetLog(const std::string& logPath) {
    // A path without a slash or ending in one names no file in a folder and is refused before
    // anything on disk is touched.
    const size_t slash = logPath.rfind('/');
    if (slash == std::string::npos || slash + 1 == logPath.size()) return -1;
    const IDFile folder(slash == 0 ? std::string("/") : logPath.substr(0, slash));
    if (FileUtils::CreateFolderIfNeeded(folder, true) != 0) return -1;
    struct stat info {};
    // lstat looks at the entry itself and not at a link's target, so a symbolic link at the log
    // path fails the regular-file test and is left in place.
    if (::lstat(logPath.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode) || ::unlink(logPath.c_str()) != 0) return -1;
    }
    int16_t error = 0;
    int16_t descriptor = -1;
    FileStatus status = CreateFileWithType(logPath.c_str(), MakeFourCharCode("VnXt"), kTextFileType, &error, 0);
    status = OpenFile(logPath.c_str(), 2, &descriptor, &error, status);
    // The head is written only if the earlier steps succeeded, so a descriptor returned from here
    // already has the opening tags in its file.
    status = status ? status : WriteAssetLogText(descriptor, kAssetLogHead);
    if (status != 0) {
        CloseFile(descriptor);
        return -1;
    }
    return descriptor;
}

// Fetches an HTTP asset that was only tested, and records the outcome.
void DownloadTestedAsset(const PMString& dataText, int16_t encoding, int32_t fileType,
                         const AssetLocation& tested, int32_t httpMode, PMString* path) {
    // Without a local file from the test there is no place to download to; the asset keeps its
    // empty path and is logged as MISSING.
    if (tested.file.IsEmpty()) return;
    const IDFile localFile = tested.file;
    const IDFile folder = localFile.GetFolder();
    char outPath[kAssetPathBufferSize] = {};
    AssetLocation fresh;
    DownloadAssetFile(dataText.GetUTF8String(), folder, localFile, false, httpMode, outPath, &fresh);
    *path = assettext::FromUtf8(outPath);
    // The data text is already a key of the list, so this updates the existing entry's path and
    // location. The count and indexes stay valid for the loop in CollectAssets.
    AddAsset(dataText, *path, encoding, fileType, &fresh, nullptr);
}

int16_t CollectAssetsForJob(const PMString& logPath, int32_t httpMode, uint8_t verify) {
    return CollectAssets(logPath.GetUTF8String().c_str(), httpMode, verify, 0);
}

}  // namespace

std::string EscapeAssetXmlValue(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const size_t length = AssetXmlCharacterLength(utf8, at);
        if (length == 0) {
            out += kAssetXmlReplacement;
            // Only one byte is skipped, so decoding resumes at the very next one. A damaged
            // sequence may give several replacement characters, but a good character after it is
            // not lost.
            ++at;
            continue;
        }
        switch (utf8[at]) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            // Written as references because an XML parser turns a literal tab or line break inside
            // an attribute value into a space.
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out.append(utf8, at, length);
        }
        at += length;
    }
    return out;
}

int16_t WriteAssetXmlLine(int16_t descriptor, const PMString& dataText, const PMString& path,
                          const PMString& destination, int32_t copyResult) {
    // A missing asset gets empty src and dest whatever `destination` holds, and `copyResult` is
    // not consulted.
    const bool missing = path.IsEmpty();
    std::string line = "\t<asset name=\"" + EscapeAssetXmlValue(dataText.GetUTF8String()) + "\" src=\"";
    if (!missing) line += EscapeAssetXmlValue(path.GetUTF8String());
    line += "\" dest=\"";
    if (!missing) line += EscapeAssetXmlValue(destination.GetUTF8String());
    line += "\" status=\"";
    line += missing ? "MISSING" : copyResult == 0 ? "OK" : "IOERROR";
    line += "\"></asset>\n";
    return WriteAssetLogText(descriptor, line);
}

int16_t CollectAssets(const char* logPath, int32_t httpMode, int16_t verify, uint8_t progressKind) {
    const std::string log = logPath ? logPath : "";
    int16_t descriptor = -1;
    if (!log.empty()) {
        descriptor = OpenAssetLog(log);
        if (descriptor < 0) return kCollectAssetsFailed;
    }
    const size_t slash = log.rfind('/');
    AssetDestinations destinations(log.substr(0, slash), AssetFileNameOf(log));
    bool writeFailed = false;
    const int32_t count = AssetCount();
    // Without a log there are no copies, hence no names to reserve. With "/in/a.pdf" first in the
    // list and "/out/a.pdf" later, this pass makes the first one's copy "/out/a-2.pdf" instead of
    // overwriting the second.
    for (int32_t index = 0; index < count && descriptor >= 0; ++index) {
        PMString path;
        if (GetNthAsset(index, nullptr, &path, nullptr, nullptr, nullptr) && !path.IsEmpty())
            destinations.Reserve(path.GetUTF8String());
    }

    ShowProgressWindowKey(kCopyingAssetsKey, 0, 1, 0, 0, progressKind);
    for (int32_t index = 0; index < count; ++index) {
        PMString dataText;
        PMString path;
        int16_t encoding = 0;
        int32_t fileType = 0;
        AssetLocation location;
        if (!GetNthAsset(index, &dataText, &path, &encoding, &fileType, &location)) break;
        // Status 200 with no path marks an asset that was tested but not fetched. The download
        // fills `path`, so the copy and the log line below treat it like a local file.
        if (path.IsEmpty() && location.code == 200)
            DownloadTestedAsset(dataText, encoding, fileType, location, httpMode, &path);

        PMString destination;
        int32_t copyResult = 0;
        if (descriptor >= 0 && !path.IsEmpty()) {
            const std::string source = path.GetUTF8String();
            const std::string target = destinations.For(source);
            destination = assettext::FromUtf8(target);
            // An asset already in place keeps `copyResult` 0 and is logged as OK.
            if (target != source) copyResult = FileUtils::CopyFile(IDFile(source), IDFile(target), true);
        }
        // Runs after the download has updated the list entry, since the verification goes by
        // index. Its outcome lands in the list and not in the log.
        if (verify) VerifyNthAsset(index);
        if (descriptor >= 0 && WriteAssetXmlLine(descriptor, dataText, path, destination, copyResult) != 0)
            writeFailed = true;
        // With 250 assets the step is 25: entry 0 shows 1 percent, entry 25 shows 10, and those
        // between return 0 and leave the window alone.
        if (const int16_t percent = AssetProgressPercent(index, count))
            ShowProgressWindowKey(kCopyingAssetsKey, percent, 1, 0, 0, progressKind);
    }
    ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
    if (descriptor >= 0) {
        if (WriteAssetLogText(descriptor, kAssetLogTail) != 0) writeFailed = true;
        CloseFile(descriptor);
    }
    // VerifyNthAsset leaves its scratch document open between assets, so it is closed once, after
    // the last.
    if (verify) CloseProcessingDocument();
    return writeFailed ? kCollectAssetsFailed : 0;
}

void InstallAssetCollectionHook() { FileJobHooks().collectAssets = CollectAssetsForJob; }
