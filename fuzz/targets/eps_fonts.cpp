// The embedded fonts of an EPS file: every entry's file is one plain name
// written inside the destination folder, and nothing lands anywhere else.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/run/output/RequestHooks.h"

#include "FuzzHost.h"
#include "reports/utilities/EPSFontExtraction.h"

// Each run rebuilds a small folder tree, extracts into it, then checks the entry list against the
// counter and the files on disk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    fuzzing::StartHost(false);
    namespace fs = std::filesystem;
    const fs::path root = fuzzing::Scratch() / "eps_fonts";
    const fs::path out = root / "out";
    std::error_code ignored;
    // Files left by the previous input would otherwise be taken for this one's by the folder
    // checks below.
    fs::remove_all(root, ignored);
    fs::create_directories(out);
    const fs::path eps = root / "in.eps";
    if (!fuzzing::WriteBytes(eps, data, size)) return 0;
    FontEntry* list = nullptr;
    int32_t counter = 0;
    PStr255 progress = {0};
    ExtractEPSFonts(eps.c_str(), out.c_str(), progress, &list, false, &counter);
    int32_t entries = 0;
    for (FontEntry* entry = list; entry; entry = entry->next, ++entries) {
        const unsigned char* name = entry->fileName;
        // The first byte is the name's length, so the search covers just the characters after it;
        // a slash would make the name a path.
        if (name[0] == 0 || name[0] > 67 || std::memchr(name + 1, '/', name[0])) std::abort();
        if (entry->status != 1 && entry->status != 3) std::abort();
    }
    if (entries != counter) std::abort();
    // A file written one level up, as "../x.pfa" would be, shows up here beside the input and the
    // output folder.
    for (const auto& item : fs::directory_iterator(root))
        if (item.path() != out && item.path() != eps) std::abort();
    for (const auto& item : fs::directory_iterator(out))
        if (!item.is_regular_file() || item.path().extension() != ".pfa") std::abort();
    DisposeFontEntries(list);
    // The second reader's result goes unchecked; this run only exercises its parsing of the same
    // file.
    std::vector<EPSFontResource> fonts;
    ReadEPSFontResources(eps.string(), &fonts);
    return 0;
}
