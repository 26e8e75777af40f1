// The system's tag markup: the input is a tagged-text file. Its bytes are
// converted (the converter alone, and its result with a Tagged Text header
// read by the host's importer), then the file is imported over a range of a
// story, both as markup and as text, the way the menu action does.
#include <string>
#include <string_view>

#include "CmdUtils.h"
#include "FuzzHost.h"
#include "GlobalErrorCode.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "NewDocumentSettings.h"
#include "TextImport.h"
#include "docops/import/TaggedTextFileImport.h"
#include "text/TagMarkup.h"

namespace {

// A new document with one story holding a short text; closed afterwards.
void ImportIntoStory(const std::string& path, int16_t asText) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    InterfacePtr<ITextUtils> text(GetExecutionContextSession(), IID_ITEXTUTILS);
    UIDRef doc;
    if (!utils || !text || utils->CreateNewDocument(NewDocumentSettings(), 2, &doc) != 0) return;
    InterfacePtr<ICommand> make(text->BuildNewStoryCmd(doc.GetDataBase()));
    if (make && CmdUtils::ProcessCommand(make) == 0) {
        const UIDRef story = make->GetItemList().GetRef(0);
        InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
        InterfacePtr<ICommand> insert(cmds ? cmds->InsertCmd(0, WideString(std::u16string_view(u"Hello world\rnext")))
                                           : nullptr);
        if (insert) CmdUtils::ProcessCommand(insert);
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
        if (model) ImportKvtTaggedTextFile(model.get(), path.c_str(), asText, 6, 5);
    }
    ClearGlobalErrorCode();
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc));
    if (handler) handler->Close(doc, 0, false, IDocFileHandler::kCloseWithoutSaving);
    ClearGlobalErrorCode();
}

}  // namespace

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
    ImportIntoStory(path, size > 0 && (data[0] & 1) ? 0 : 1);
    return 0;
}
