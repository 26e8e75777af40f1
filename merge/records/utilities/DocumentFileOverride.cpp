/*
 * Holds one process-wide document file and a flag that says whether it counts. A file is stored
 * only after all checks pass, and the readers test the flag first.
 */
#include "records/utilities/DocumentFileOverride.h"

#include <sys/stat.h>

#include "IDocument.h"
#include "InterfacePtr.h"
#include "records/utilities/MergeTextUtilities.h"

namespace {

struct Override {
    IDFile file;
    bool set = false;
};

Override& Current() {
    static Override current;
    return current;
}

}  // namespace

int16_t SetDocumentFileOverride(const IDFile& file) {
    const std::string& path = file.GetPath();
    struct stat info{};
    // lstat looks at the link itself, so a symlink fails the regular-file test even when it points
    // to a document.
    if (path.empty() || path[0] != '/' || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        IsDocumentPath(path.c_str(), 0) != 1)
        return 1;
    Current().file = file;
    Current().set = true;
    return 0;
}

// Only the flag falls; the stored file remains but is no longer given out.
void ClearDocumentFileOverride() { Current().set = false; }

bool GetDocumentFileOverride(IDFile* file) {
    if (!Current().set) return false;
    if (file) *file = Current().file;
    return true;
}

bool IsDocumentFileSame(const UIDRef& document) {
    if (!Current().set) return false;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    return doc && doc->GetDocumentFile() == Current().file;
}
