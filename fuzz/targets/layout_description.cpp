// Layout descriptions: the input is the JSON text, opened as a new document
// (ILayoutDescription), written out again when it opened, and closed.
#include <cstdlib>
#include <string>

#include "Database.h"
#include "DocumentFile.h"
#include "DocumentOpen.h"
#include "FuzzHost.h"
#include "ILayoutDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    if (size > (1u << 18)) return 0;
    InterfacePtr<ILayoutDescription> descriptions(GetExecutionContextSession(), IID_ILAYOUTDESCRIPTION);
    if (!descriptions) return 0;
    UIDRef doc;
    const std::string json(reinterpret_cast<const char*>(data), size);
    if (descriptions->OpenDescriptionText(json, &doc) == 0 && doc.GetDataBase()) {
        std::string written;
        descriptions->WriteDescriptionText(doc, &written);
        // The document-file targets' seeds are descriptions saved this way.
        if (const char* keep = std::getenv("CORVANE_FUZZ_KEEP_DOCUMENT")) {
            std::string error;
            host::docfile::Save(*host::Database::From(doc.GetDataBase()), keep, &error);
        }
        InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
        InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler(doc) : nullptr);
        if (handler) handler->Close(doc, 0, false, IDocFileHandler::kCloseWithoutSaving);
    }
    ClearGlobalErrorCode();
    return 0;
}
