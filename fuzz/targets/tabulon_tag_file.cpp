// Tabulon's tag files: the input is a tag-markup file. It is converted with
// the Tagged Text header, completed for a story range and read by the
// host's Tagged Text importer, then imported over a range of a story the
// way the selection suite does, styled and unstyled.
#include <string>

#include "FuzzHost.h"
#include "ScratchStory.h"
#include "TextImport.h"
#include "import/TagFileImport.h"
#include "text/TagMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(true);
    if (size > (1u << 16)) return 0;
    std::string converted;
    ConvertTagMarkup(data, static_cast<int32_t>(size), &converted, nullptr, 1);
    PrepareTaggedTextForRange(converted, nullptr, 0);
    host::TaggedText parsed;
    std::string error;
    host::ParseTaggedText(converted, &parsed, &error);

    const std::string path = (fuzzing::Scratch() / "fuzz.tags").string();
    fuzzing::WriteBytes(path, data, size);
    const int16_t styled = size > 0 && (data[0] & 1) ? 0 : 1;
    fuzzing::WithScratchStory([&](const UIDRef& story, ITextModel*) {
        ImportTagFile(story, path, styled, 6, 5);
        ImportTagFile(story, path, styled, -1, -1);
    });
    return 0;
}
