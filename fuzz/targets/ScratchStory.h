// A new document with one story holding a short text ("Hello world" and a
// second paragraph), handed to `use` and closed again without saving, for
// targets that import their input into a story.
#pragma once

#include <string_view>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "NewDocumentSettings.h"
#include "WideString.h"

namespace fuzzing {

template <class Use>
void WithScratchStory(Use use) {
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
        if (model) use(story, model.get());
    }
    ClearGlobalErrorCode();
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc));
    if (handler) handler->Close(doc, 0, false, IDocFileHandler::kCloseWithoutSaving);
    ClearGlobalErrorCode();
}

}  // namespace fuzzing
