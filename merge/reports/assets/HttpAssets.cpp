/*
 * Turns an http or https URL into a local file in the document's asset folder. ResolveHttpAsset
 * first asks the asset list when collecting; otherwise it derives the file's name from the URL,
 * checks whether the file is already there, and lets DownloadAssetFile use, fetch or merely test
 * it. When collecting, the outcome is then recorded under the original data text. An empty output
 * path carries the result "no local file" through all these steps.
 */
#include "reports/assets/HttpAssets.h"

#include <openssl/sha.h>

#include <cstring>

#include "FileUtils.h"
#include "SafePath.h"
#include "strings/UTF8.h"
#include "engine/bus/out/AddOnCalls.h"
#include "reports/assets/AssetList.h"
#include "reports/assets/AssetText.h"
#include "reports/assets/MergeDocumentFolder.h"

namespace {

constexpr size_t kMaxSegmentBytes = 100;

bool IsNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

// The last segment of the URL's path (without query or fragment).
std::string LastPathSegment(const std::string& url) {
    // The search for the path begins after "://", so those slashes are not taken for the path's. A
    // path of /img/logo.png?v=2 gives "logo.png"; a URL without a path, or one ending in a slash,
    // gives an empty text.
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    const size_t end = url.find_first_of("?#", start);
    const std::string rest = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t pathStart = rest.find('/');
    if (pathStart == std::string::npos) return std::string();
    const size_t slash = rest.find_last_of('/');
    return rest.substr(slash + 1);
}

// Writes the first 8 digest bytes as 16 hex digits, high half first, so a byte of 0xA7 becomes
// "a7".
std::string UrlDigest(const std::string& url) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(url.data()), url.size(), digest);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 8; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

void SetMessage(AssetLocation* location, const std::string& text) {
    location->message = assettext::FromUtf8(text);
    location->message.SetTranslatable(false);
}

// Removes whatever sits at the local file's place, a link as a link.
void RemoveLocalFile(const IDFile& folder, const IDFile& localFile) {
    FileUtils::RemoveRecursively(localFile, folder);
}

}  // namespace

// A last segment "a%20b.png" loses its "%" and becomes "a20b-", the 16 digits and ".png". The
// digest covers the whole URL, so two URLs that differ only in their query get different names.
std::string HttpAssetFileName(const std::string& url) {
    std::string segment;
    for (unsigned char c : LastPathSegment(url))
        if (IsNameByte(c)) segment += static_cast<char>(c);
    while (!segment.empty() && segment.front() == '.') segment.erase(0, 1);  // no hidden or ".." names
    std::string stem = segment;
    std::string extension;
    const size_t dot = segment.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        stem = segment.substr(0, dot);
        extension = segment.substr(dot);
    }
    if (extension.size() > kMaxSegmentBytes) extension.clear();
    // Only the stem is shortened. A stem of 98 bytes with ".jpeg" makes 103, so the stem is cut to
    // 95 and the extension stays whole.
    if (stem.size() + extension.size() > kMaxSegmentBytes) stem.resize(kMaxSegmentBytes - extension.size());
    // Reached for instance when the URL has no last segment, or when none of its bytes were
    // allowed.
    if (stem.empty()) stem = "asset";
    return stem + "-" + UrlDigest(url) + extension;
}

std::string EncodeUrlSpaces(const std::string& url) {
    std::string encoded;
    encoded.reserve(url.size());
    for (char c : url) {
        if (c == ' ')
            encoded += "%20";
        else
            encoded += c;
    }
    return encoded;
}

// Both paths are resolved first, so a document folder that is itself reached through a link still
// matches, while a link in the file's own place resolves to another path and fails. A path that
// cannot be resolved counts as not present.
bool IsHttpAssetFilePresent(const IDFile& folder, const IDFile& file) {
    std::string canonicalFolder;
    std::string canonicalFile;
    if (!SafePath::Canonicalize(folder.GetPath(), &canonicalFolder)) return false;
    if (!SafePath::Canonicalize(file.GetPath(), &canonicalFile)) return false;
    if (canonicalFile != canonicalFolder + "/" + file.GetName()) return false;
    return FileUtils::IsRegularFile(IDFile(canonicalFile));
}

void DownloadAssetFile(const std::string& url, const IDFile& folder, const IDFile& localFile, bool present,
                       int32_t httpMode, char* outPath, AssetLocation* location) {
    // Returns without a request and leaves `location` as the caller passed it.
    if (present) {
        assettext::CopyUtf8(localFile.GetPath(), outPath, kAssetPathBufferSize);
        return;
    }
    const bool download = httpMode != 0;
    if (download) {
        // If the folder cannot be made, nothing is requested, and both the output path and
        // `location` stay unchanged.
        if (FileUtils::CreateFolderIfNeeded(folder, true) != 0) return;
        RemoveLocalFile(folder, localFile);  // a link or leftover never receives the download
    }
    const std::string address = EncodeUrlSpaces(url);
    const std::string path = localFile.GetPath();
    const BusWideString widePath = WidenUTF8(path).value_or(BusWideString());
    // This value is the only argument that differs between a download (0) and a mere test (-1).
    int32_t timeValue = download ? 0 : -1;
    int32_t transferStatus = 0;
    std::string errorText;
    int32_t httpCode = 0;
    DownloadUrlToFile(&address, &widePath, &timeValue, &transferStatus, &errorText, &httpCode);
    bool keep = false;
    // A transfer error is looked at before the HTTP code. Both end up in the same `code` field,
    // and the message's beginning tells which of the two it is.
    if (transferStatus != 0) {
        if (location) {
            location->code = transferStatus;
            SetMessage(location, "cURL ERROR: " + std::to_string(transferStatus) + " - " + errorText);
        }
    } else if (httpCode == 200) {
        if (location) {
            location->code = httpCode;
            SetMessage(location, "HTTP STATUS: OK");
        }
        // Only a regular file at the very place named here is handed out.
        keep = download && IsHttpAssetFilePresent(folder, localFile);
        if (keep) assettext::CopyUtf8(path, outPath, kAssetPathBufferSize);
    } else if (location) {
        location->code = httpCode;
        SetMessage(location, "HTTP STATUS: Error " + std::to_string(httpCode));
    }
    // Clears away error pages, partial files and anything that failed the check above. A test
    // skips this, so it never deletes a file.
    if (download && !keep) RemoveLocalFile(folder, localFile);
    if (location) location->file = localFile;
}

void ResolveHttpAsset(const UIDRef& document, const char* key, const std::string& url, int16_t dataEncoding,
                      bool collect, int32_t httpMode, char* outPath, uint8_t* found, int32_t* fileType,
                      AssetLocation* location, int32_t* assetIndex) {
    // Must come first, since a non-empty path at the end is what counts as found.
    outPath[0] = 0;
    // The list keeps the outcome also for a caller that does not ask for it:
    // the collection later downloads what was only tested.
    AssetLocation outcome;
    if (!location) location = &outcome;
    int32_t type = kAssetGenericFile;
    // Without `collect` the list is not consulted. A hit skips the download branch even when the
    // recorded path is empty, so a URL known as missing is not requested again here.
    if (collect && FindAsset(key, outPath, dataEncoding, &type, nullptr, assetIndex)) {
        // Known: its recorded file, or known missing.
    } else {
        const std::string documentFolder = MergeDocumentFolderPath(document);
        // Without a document folder there is no place for the file, so nothing is requested; when
        // collecting, the asset is still recorded, with an empty path.
        if (!documentFolder.empty()) {
            IDFile folder(documentFolder);
            FileUtils::AppendPath(&folder, kHttpAssetsFolderName);
            IDFile localFile = folder;
            FileUtils::AppendPath(&localFile, HttpAssetFileName(url));
            const bool present = IsHttpAssetFilePresent(folder, localFile);
            DownloadAssetFile(url, folder, localFile, present, httpMode, outPath, location);
        }
        type = kAssetGenericFile;
        // Recorded under `key`, the text as it came, because that is what FindAsset is given
        // above.
        if (collect) AddAssetByName(key, outPath, dataEncoding, type, location, assetIndex);
    }
    // A successful test leaves the path empty, so it does not set `found`; its result shows only
    // in the location's code.
    if (outPath[0]) {
        if (found) *found = 1;
        if (fileType) *fileType = type;
    }
}
