/*
 * Routes a script request to the provider that declared its property. HandleScriptRequest turns
 * the target into an object, takes that object's class and walks the registered providers in
 * order, looking for one that lists the ID, is declared for the class or an ancestor, and whose
 * interface the object has. That provider's result goes back to the caller as it is.
 */
#include "ScriptObjectModel.h"

#include "CreateObject.h"
#include "GlobalErrorCode.h"
#include "HostConstants.h"
#include "HostSession.h"
#include "IDocument.h"
#include "IPageItem.h"
#include "IScriptProvider.h"
#include "InterfacePtr.h"
#include "ScriptProviders.h"

namespace host::script {
namespace {

bool IsDocument(const UIDRef& ref) {
    InterfacePtr<IPMUnknown> document(ref.Instantiate(IID_IDOCUMENT));
    return document != nullptr;
}

// The target's object with a reference, or null.
IPMUnknown* QueryTargetObject(const ScriptTarget& target) {
    switch (target.kind) {
        case ScriptTarget::kApplication: {
            HostSession* session = HostSession::Current();
            IApplication* app = session ? session->Application() : nullptr;
            return app ? app->QueryInterface(IID_IUNKNOWN) : nullptr;
        }
        case ScriptTarget::kDocument:
            if (!target.ref.ExistsInDB() || !IsDocument(target.ref)) return nullptr;
            return target.ref.Instantiate(IID_IUNKNOWN);
        case ScriptTarget::kPageItem: {
            if (!target.ref.ExistsInDB()) return nullptr;
            // A page item counts only if the root of its database is a document; the existence
            // test above comes first, before the database is used.
            if (!IsDocument(UIDRef(target.ref.GetDataBase(), target.ref.GetDataBase()->GetRootUID()))) return nullptr;
            InterfacePtr<IPMUnknown> item(target.ref.Instantiate(IID_IPAGEITEM));
            // The page-item interface serves as a test of kind; the caller gets its own reference,
            // since item gives up its one on return.
            return item ? item->QueryInterface(IID_IUNKNOWN) : nullptr;
        }
    }
    return nullptr;
}

bool InClassChain(const ObjectModel& model, ClassID cls, ClassID wanted) {
    // The class itself matches at depth 0, its parent at depth 1. The limit of 64 ends the walk
    // should parent records form a loop.
    for (int depth = 0; cls.IsValid() && depth < 64; ++depth) {
        if (cls == wanted) return true;
        const ClassRecord* record = model.FindClass(cls);
        if (!record) return false;
        cls = record->declaration.parent;
    }
    return false;
}

bool Claims(const ScriptProviderDeclaration& provider, ScriptID id) {
    for (const ScriptPropertyDeclaration& property : provider.properties) {
        if (property.id == id) return true;
    }
    return false;
}

}  // namespace

int32_t HandleScriptRequest(ScriptRequest* request) {
    HostSession* session = HostSession::Current();
    if (!request || !session) return kScriptResultNoTarget;
    InterfacePtr<IPMUnknown> object(QueryTargetObject(request->target));
    if (!object) return kScriptResultNoTarget;
    // Tested after the target, so a method call on a vanished object reports the missing target
    // instead.
    if (request->access == ScriptRequest::kMethod) return kScriptResultUnknownProperty;
    const ClassID cls = GetClass(object);
    const ObjectModel& model = session->Model();
    for (const ScriptProviderRecord& record : ScriptProviders()) {
        const ScriptProviderDeclaration& provider = record.declaration;
        if (!Claims(provider, request->id) || !InClassChain(model, cls, provider.target)) continue;
        InterfacePtr<IScriptProvider> handler(object, provider.entry.iid);
        // An object without the declared interface does not end the search; a later provider may
        // still answer.
        if (!handler) continue;
        const int32_t result = handler->HandleRequest(request);
        // The result carries a failed command's error; the next request
        // must not find it still set.
        ClearGlobalErrorCode();
        // The first handler reached decides, even when it refuses: no other provider is tried
        // after it.
        return result;
    }
    return kScriptResultUnknownProperty;
}

}  // namespace host::script
