/*
 * Reads a whole markup file into memory, converts it there and only then replaces the file by the
 * result.
 */
#include "output/TaggedTextFile.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "output/IndexTextOutput.h"
#include "text/TagMarkup.h"

bool ConvertFileToTaggedText(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string markup((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The converter takes its length as an int32_t, so a longer file is refused here instead of
    // being cut.
    if (in.bad() || markup.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    in.close();
    std::string converted;
    ConvertTagMarkup(reinterpret_cast<const uint8_t*>(markup.data()), static_cast<int32_t>(markup.size()),
                     &converted, nullptr, 1);
    return ReplaceFileBytes(path, converted) == 0;
}
