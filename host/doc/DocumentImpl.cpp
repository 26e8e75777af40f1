/*
 * Answers questions about a document from two sources. The workspace and page set-up are members,
 * stored through ReadWrite; name, file and window are looked up in the session's document manager
 * by this object's database. When the manager does not list that database, the answers fall back
 * to an untitled document without file or window.
 */
#include "DocumentImpl.h"

#include "DocSession.h"
#include "DocumentManager.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host {
namespace {

constexpr uint16_t kDocumentImplVersion = 1;

// Uses Peek, so a query never creates the session state; null means no session or a database that
// is not listed.
const DocumentManager::Document* OpenDocumentOf(const IPMUnknown* self) {
    DocSession* session = DocSession::Peek();
    return session ? session->Documents().Find(::GetDataBase(self)) : nullptr;
}

}  // namespace

UIDRef DocumentImpl::GetDocWorkSpace() const { return UIDRef(::GetDataBase(this), workspace_); }

IDataBase* DocumentImpl::GetDocumentDataBase() const { return ::GetDataBase(this); }

PMString DocumentImpl::GetDocumentName() const {
    const auto* doc = OpenDocumentOf(this);
    return doc ? DocumentName(*doc) : DocumentName(std::filesystem::path());
}

void DocumentImpl::SetDocumentName(const PMString& name) {
    if (DocSession* session = DocSession::Peek())
        session->Documents().SetName(UIDRef(::GetDataBase(this), ::GetDataBase(this)->GetRootUID()), name);
}

IDFile DocumentImpl::GetDocumentFile() const {
    const auto* doc = OpenDocumentOf(this);
    return doc ? IDFile(doc->file.string()) : IDFile();
}

int32_t DocumentImpl::GetPageCount() const {
    return static_cast<int32_t>(layout::DocumentPages(::GetDataBase(this)).size());
}

// Also true for a document the manager does not list, as its file then comes back empty.
bool DocumentImpl::IsNeverSaved() const { return GetDocumentFile().IsEmpty(); }

bool DocumentImpl::IsModified() const {
    const IDataBase* db = ::GetDataBase(this);
    return db && db->IsModified();
}

bool DocumentImpl::IsShownInWindow() const {
    const auto* doc = OpenDocumentOf(this);
    return doc && doc->window;
}

void DocumentImpl::SetUp(UID workspace, const NewDocumentSettings& setup) {
    // Has to come before the assignments, while the members still hold their old values.
    PreDirty(this);
    workspace_ = workspace;
    setup_ = setup;
}

// The order of the transfers is the stored layout, so moving or inserting a field makes existing
// data unreadable unless the version tells the layouts apart. If the version transfer fails, no
// field is transferred.
void DocumentImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kDocumentImplVersion)) return;
    s->XferUID(workspace_);
    s->XferReal(setup_.pageWidth);
    s->XferReal(setup_.pageHeight);
    s->XferReal(setup_.marginTop);
    s->XferReal(setup_.marginLeft);
    s->XferReal(setup_.marginBottom);
    s->XferReal(setup_.marginRight);
    s->XferBool(setup_.wide);
    s->XferInt32(setup_.pageCount);
    s->XferInt32(setup_.pagesPerSpread);
}

REGISTER_PERSISTENT_IMPLEMENTATION(DocumentImpl, kDocumentImpl.Get());

}  // namespace host
