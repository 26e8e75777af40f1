/*
 * Finds the host's import providers by format name, remembers the positions found, and reads a
 * file through the text one. The three index getters share one record and search only while their
 * own entry is negative. ImportTextFile lets the provider build a temporary story, copies its text
 * out and then deletes the story by command.
 */
#include "docops/import/TextImportFilters.h"

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"

namespace {

InterfacePtr<IServiceRegistry> Registry() {
    return InterfacePtr<IServiceRegistry>(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
}

// The filter indexes, -1 until first asked for.
struct FilterIndexes {
    // Lookups answer 0 or more, so -1 cannot be mistaken for a result. A fallback answer is stored
    // like a real match and is not looked up again.
    int32_t rtf = -1, tagged = -1, text = -1;
};
FilterIndexes& Indexes() {
    static FilterIndexes indexes;
    return indexes;
}

}  // namespace

int32_t FindTextImportFilter(const char* filterName) {
    InterfacePtr<IServiceRegistry> registry = Registry();
    if (!registry) return 6;
    const PMString wanted(filterName ? filterName : "", PMString::kNoTranslate);
    const PMString textFilter("Text Import Filter", PMString::kNoTranslate);
    int32_t fallback = 6;
    const int32_t count = registry->GetProviderCount(kImportProviderService);
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IImportProvider> provider(QueryImportProvider(i));
        // The wanted name is tested before the fallback. If providers 2 and 5 both offer the text
        // filter, asking for that filter gives 2, while a name nobody offers gives 5.
        if (ProviderOffersFormat(provider.get(), wanted)) return i;
        if (ProviderOffersFormat(provider.get(), textFilter)) fallback = i;
    }
    return fallback;
}

int32_t RtfImportFilterIndex() {
    int32_t& index = Indexes().rtf;
    if (index < 0) index = FindTextImportFilter("RTF Import Filter");
    return index;
}
int32_t TaggedTextImportFilterIndex() {
    int32_t& index = Indexes().tagged;
    if (index < 0) index = FindTextImportFilter("InDesign Tagged Text");
    return index;
}
int32_t TextImportFilterIndex() {
    int32_t& index = Indexes().text;
    if (index < 0) index = FindTextImportFilter("Text Import Filter");
    return index;
}

int16_t ImportTextFile(const IDFile& file, IDataBase* database, PMString* text) {
    std::unique_ptr<IImportStream> stream = NewFileImportStream(file);
    InterfacePtr<IImportProvider> provider(QueryImportProvider(TextImportFilterIndex()));
    if (!stream || !provider || !database) return 1;
    UIDRef story;
    if (provider->ImportIntoNewStory(database, stream.get(), &story) != 0 || story == UIDRef::gNull) {
        // Left set, the host's global error code would make later commands fail.
        ClearGlobalErrorCode();
        return 1;
    }
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    if (!model) return 1;
    WideString copied;
    // A story of "abc" has a total length of 4 with its final mark, so 3 characters are copied.
    model->CopyRange(0, model->TotalLength() - 1, &copied);
    if (text) *text = PMString(copied);
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (utils) {
        InterfacePtr<ICommand> remove(utils->BuildDeleteStoryCmd(UIDList(story)));
        // The text is already copied, so a failed deletion does not change the result.
        if (remove && CmdUtils::ProcessCommand(remove) != 0) ClearGlobalErrorCode();
    }
    return 0;
}
