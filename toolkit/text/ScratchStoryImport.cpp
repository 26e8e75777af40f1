/*
 * Looks up import providers in the session's service registry and uses one to replace a range of a
 * story. Nothing is cached: each lookup asks the session for the registry again, and without one
 * there are simply no providers. FindImportProvider yields an index for QueryImportProvider, whose
 * result the caller must release. ImportStreamOverRange then takes such a provider through import,
 * move and delete in that order.
 */
#include "text/ScratchStoryImport.h"

#include "GlobalErrorCode.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "system/AdoptedCommands.h"

namespace {

InterfacePtr<IServiceRegistry> Registry() {
    return InterfacePtr<IServiceRegistry>(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
}

}  // namespace

int32_t CountImportProviders() {
    InterfacePtr<IServiceRegistry> registry = Registry();
    return registry ? registry->GetProviderCount(kImportProviderService) : 0;
}

IImportProvider* QueryImportProvider(int32_t index) {
    InterfacePtr<IServiceRegistry> registry = Registry();
    if (!registry) return nullptr;
    return static_cast<IImportProvider*>(registry->QueryProvider(kImportProviderService, index, IID_IIMPORTPROVIDER));
}

bool ProviderOffersFormat(IImportProvider* provider, const PMString& formatName) {
    // A null provider ends the loop at once, so callers may pass a failed query straight in.
    for (int32_t f = 0; provider && f < provider->GetFormatCount(); ++f)
        if (provider->GetFormatName(f).Compare(true, formatName) == 0) return true;
    return false;
}

int32_t FindImportProvider(const PMString& formatName) {
    const int32_t count = CountImportProviders();
    for (int32_t i = 0; i < count; ++i) {
        // The smart pointer takes over the reference that the query added and releases it before
        // the next round.
        InterfacePtr<IImportProvider> provider(QueryImportProvider(i));
        if (ProviderOffersFormat(provider.get(), formatName)) return i;
    }
    return -1;
}

int16_t ImportStreamOverRange(ITextModel* story, int32_t index, int32_t length, IImportProvider* provider,
                              IImportStream* stream, int32_t* importedLength) {
    if (importedLength) *importedLength = 0;
    IDataBase* db = story ? ::GetDataBase(story) : nullptr;
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!db || !utils || !provider || !stream) return 1;
    // Asking first means that a stream the provider cannot read never opens a transaction.
    if (provider->CanImportThisStream(stream) == 0) return 1;
    UIDRef made;
    db->BeginTransaction();
    const ErrorCode refused = provider->ImportIntoNewStory(db, stream, &made);
    db->EndTransaction();
    if (refused != 0 || made == UIDRef::gNull) {
        // A refusal may leave the global error set, which would affect later work; it is reported
        // through the result alone.
        ClearGlobalErrorCode();
        return 1;
    }
    int32_t moved = 0;
    {
        // The inner block releases the story's interface before the story is deleted below. A
        // total length of 12 moves 11 characters.
        InterfacePtr<ITextModel> source(InstantiateAs<ITextModel>(made));
        moved = source ? source->TotalLength() - 1 : 0;
    }
    // The result is kept rather than tested at once, so that the scratch story is deleted even
    // when the move fails.
    const int32_t result =
        RunAdoptedCommand(utils->BuildMoveTextCmd(made, 0, moved, ::GetUIDRef(story), index, length));
    RunAdoptedCommand(utils->BuildDeleteStoryCmd(UIDList(made)));
    if (result != 0) return 1;
    if (importedLength) *importedLength = moved;
    return 0;
}
