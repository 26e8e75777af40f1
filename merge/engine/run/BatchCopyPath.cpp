#include "engine/run/BatchCopyPath.h"

#include "core/PlainFileName.h"

// Only the file name is searched for its full stop: a full stop in a folder
// name must not move the copy into another folder.
std::string BatchCopyPath(const std::string& sourcePath, const PStr255 suffix) {
    // The suffix comes from the preferences file: a separator or ".." in it
    // would put the copy into another folder, and an empty one would save
    // the merged copy over its source.
    if (!IsFileNameFragment(suffix) || suffix[0] == 0) return std::string();
    const std::string text(reinterpret_cast<const char*>(suffix + 1), suffix[0]);
    const std::size_t slash = sourcePath.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = sourcePath.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart) return sourcePath + text;
    return sourcePath.substr(0, dot) + text + sourcePath.substr(dot);
}
