/*
 * Copies the font folder beside a document into the temporary folder: it settles both ends first,
 * then walks the source tree, recreating folders and copying files under the same relative paths.
 * A reported error ends the copy and leaves the files already copied in place.
 */
#include "engine/bus/in/requests/DocumentFontsCopy.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "PMString.h"
#include "alerts/Alerts.h"
#include "engine/run/output/WorkingCopy.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "Document fonts";

// The result is always false, so a caller can show the alert and fail in one return statement.
bool Report(const fs::path& what, const std::error_code& error) {
    const PMString file(what.string().c_str(), PMString::kNoTranslate);
    const PMString reason(error.message().c_str(), PMString::kNoTranslate);
    ShowErrorAlertKeyParams("0x1B9E00kVNCVErrorCopyingDocumentFontsFolderKey", &file, &reason);
    return false;
}

// Compares whole path parts, not characters: root /a/Temp holds /a/Temp/x but not /a/Temp2, and
// the root itself counts as inside.
bool Inside(const fs::path& path, const fs::path& root) {
    const auto mismatch = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return mismatch.first == root.end();
}

}  // namespace

bool CopyDocumentFontsFolder(const IDFile& documentFile) {
    if (documentFile.IsEmpty()) return true;
    std::error_code error;
    const fs::path source = fs::path(documentFile.GetFolder().GetPath()) / kFolderName;
    // symlink_status looks at the link itself, so a linked folder is no directory here and counts
    // as nothing to copy.
    const fs::file_status status = fs::symlink_status(source, error);
    if (error || !fs::is_directory(status)) return true;

    const fs::path temp = fs::canonical(TempFilesFolder().GetPath(), error);
    if (error) return Report(TempFilesFolder().GetPath(), error);
    const fs::path target = temp / kFolderName;
    fs::create_directories(target, error);
    if (error) return Report(target, error);
    // This comes after the folder is created because canonical needs an existing path; when
    // canonical fails it returns an empty path, which is not inside.
    if (fs::is_symlink(fs::symlink_status(target)) || !Inside(fs::canonical(target, error), temp))
        return Report(target, std::make_error_code(std::errc::not_a_directory));

    fs::recursive_directory_iterator walk(source, fs::directory_options::none, error);
    if (error) return Report(source, error);
    for (const fs::recursive_directory_iterator end; walk != end; walk.increment(error)) {
        if (error) return Report(source, error);
        const fs::directory_entry& entry = *walk;
        // A file at sub/x.otf under the source goes to sub/x.otf under the target.
        const fs::path relative = entry.path().lexically_relative(source);
        const fs::path to = target / relative;
        const fs::file_status kind = entry.symlink_status(error);
        if (error) return Report(entry.path(), error);
        if (fs::is_symlink(kind)) continue;
        if (fs::is_directory(kind)) {
            fs::create_directories(to, error);
        } else if (fs::is_regular_file(kind)) {
            // Overwriting lets a later job replace fonts left by an earlier one instead of failing
            // on them.
            fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing, error);
        }
        if (error) return Report(entry.path(), error);
    }
    return true;
}
