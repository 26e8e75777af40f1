// The system's tag markup: the input is a tagged-text file. Its bytes are
// converted (the converter alone, and its result with a Tagged Text header
// read by the host's importer), then the file is imported over a range of a
// story, both as markup and as text, the way the menu action does.
#include <string>
#include <string_view>

#include "FuzzHost.h"
#include "ScratchStory.h"
#include "ITextModel.h"
#include "TextImport.h"
#include "docops/import/TaggedTextFileImport.h"
#include "text/TagMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(true);
    if (size > (1u << 16)) return 0;
    std::string converted;
    int32_t length = 0;
    ConvertTagMarkup(data, static_cast<int32_t>(size), &converted, &length, 1);
    host::TaggedText parsed;
    std::string error;
    host::ParseTaggedText(converted, &parsed, &error);

    const std::string path = (fuzzing::Scratch() / "fuzz.kvt").string();
    fuzzing::WriteBytes(path, data, size);
    const int16_t asText = size > 0 && (data[0] & 1) ? 0 : 1;
    fuzzing::WithScratchStory([&](const UIDRef&, ITextModel* model) {
        ImportKvtTaggedTextFile(model, path.c_str(), asText, 6, 5);
    });
    return 0;
}
