/*
 * Keeps the list of open documents and takes each through making, opening, saving, reverting and
 * closing. Each operation raises a signal before its work and, on success, one after it; a
 * document enters the list only once it is complete. The front document is the one with the
 * highest activation number, and NoteFront tells observers when that changes. Failures go through
 * Fail, which shares the global error code with the rest of the host, so most operations refuse to
 * start while an error is set.
 */
#include "DocumentManager.h"

#include <algorithm>

#include "DocumentFile.h"
#include "DocumentImpl.h"
#include "DocumentSetUp.h"
#include "DocumentSignals.h"
#include "HostConstants.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "UIActionConstants.h"

namespace host {
namespace {

// Gives paths one spelling so that FindByFile can compare them: with /home/a as current folder,
// "x/../b.indd" becomes /home/a/b.indd. The clean-up works on the text alone, so the file need not
// exist yet.
std::filesystem::path Absolute(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(file, ec);
    return ec ? file : abs.lexically_normal();
}

std::string Quoted(const std::filesystem::path& file) { return "\"" + file.filename().string() + "\""; }

void NotifyList(const UIDRef& doc) {
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc, IID_IDOCUMENT));
    NotifyDocumentList(document.get());
}

}  // namespace

PMString DocumentName(const std::filesystem::path& file) {
    if (file.empty()) return PMString("Untitled", PMString::kNoTranslate);
    return PMString::FromUTF8(file.filename().string(), nullptr, PMString::kNoTranslate);
}

// The name given by SetName counts only while there is no file; once saved, the document goes by
// its file name.
PMString DocumentName(const DocumentManager::Document& doc) {
    if (doc.file.empty() && !doc.name.empty()) return PMString::FromUTF8(doc.name, nullptr, PMString::kNoTranslate);
    return DocumentName(doc.file);
}

DocumentManager::~DocumentManager() { CloseAll(); }

bool DocumentManager::SetName(const UIDRef& doc, const PMString& name) {
    Document* found = FindMutable(doc.GetDataBase());
    if (!found || !found->file.empty()) return false;
    found->name = name.GetUTF8String();
    return true;
}

// Closes from the last document to the first, without signals. Each is taken off the list before
// it is destroyed at the end of the pass, so code reached from its destruction no longer finds it
// there.
void DocumentManager::CloseAll() {
    while (!docs_.empty()) {
        std::unique_ptr<Document> doc = std::move(docs_.back());
        docs_.pop_back();
    }
}

// The first error wins: if a code is already set it stays and is returned instead of `code`, while
// lastError_ always takes the new message.
ErrorCode DocumentManager::Fail(const std::string& message, ErrorCode code) {
    lastError_ = message;
    if (GetGlobalErrorCode() == kSuccess) SetGlobalErrorCode(code);
    return GetGlobalErrorCode();
}

// Documents are identified by the address of their database. Null finds nothing, since each one
// has its database before it is listed.
const DocumentManager::Document* DocumentManager::Find(const IDataBase* db) const {
    for (const auto& doc : docs_) {
        if (doc->db.get() == db) return doc.get();
    }
    return nullptr;
}

DocumentManager::Document* DocumentManager::FindMutable(const IDataBase* db) {
    return const_cast<Document*>(Find(db));
}

bool DocumentManager::HasFile(const UIDRef& doc) const {
    const Document* d = Find(doc.GetDataBase());
    return d && !d->file.empty();
}

UIDRef DocumentManager::At(int32_t index) const {
    if (index < 0 || index >= Count()) return UIDRef::gNull;
    const Database* db = docs_[static_cast<std::size_t>(index)]->db.get();
    return UIDRef(const_cast<Database*>(db), db->GetRootUID());
}

UIDRef DocumentManager::FindByFile(const std::filesystem::path& file) const {
    const std::filesystem::path wanted = Absolute(file);
    for (const auto& doc : docs_) {
        if (!doc->file.empty() && doc->file == wanted) return UIDRef(doc->db.get(), doc->db->GetRootUID());
    }
    return UIDRef::gNull;
}

// With activation numbers 3, 7 and 5 the second document is in front; when it closes, the third
// takes over without any renumbering.
UIDRef DocumentManager::Front() const {
    const Document* front = nullptr;
    for (const auto& doc : docs_) {
        if (!front || doc->activation > front->activation) front = doc.get();
    }
    return front ? UIDRef(front->db.get(), front->db->GetRootUID()) : UIDRef::gNull;
}

void DocumentManager::BringToFront(Document& doc) { doc.activation = ++activations_; }

void DocumentManager::NoteFront() {
    // Activation numbers are never reused, so a closed front document is
    // never mistaken for a new one that happens to take its place.
    const UIDRef front = Front();
    const Document* doc = front.GetDataBase() ? Find(front.GetDataBase()) : nullptr;
    const uint64_t now = doc ? doc->activation : 0;
    if (now == notifiedFront_) return;
    // Stored before observers are told, so a nested call from one of them does not announce the
    // same front again. Zero stands for no open document.
    notifiedFront_ = now;
    InterfacePtr<IDocument> document(doc ? InstantiateAs<IDocument>(front, IID_IDOCUMENT) : nullptr);
    NotifyActiveContext(kContextDocumentChangedMessage, document.get());
}

bool DocumentManager::Activate(const UIDRef& ref) {
    Document* doc = FindMutable(ref.GetDataBase());
    if (!doc) return false;
    // Already in front: no new number is handed out and nobody is notified.
    if (Front() == ref) return true;
    BringToFront(*doc);
    NotifyList(ref);
    NoteFront();
    return true;
}

ErrorCode DocumentManager::New(const NewDocumentSettings& settings, int32_t /*uiFlags*/, UIDRef* out,
                               const Builder& build) {
    if (out) *out = UIDRef::gNull;
    if (GetGlobalErrorCode() != kSuccess) return GetGlobalErrorCode();
    lastError_.clear();
    RaiseDocumentSignal({kBeforeNewDocSignal, UIDRef::gNull, IDFile()});

    auto doc = std::make_unique<Document>();
    doc->db = std::make_unique<Database>();
    Database& db = *doc->db;
    // Building the document is not to be recorded as changes; recording goes on again once the
    // content is complete.
    db.SetRecording(false);
    const UID root = db.CreateRoot(kDocBoss);
    const UID workspace = root.IsValid() ? db.NewUID(kDocWorkspaceBoss) : kInvalidUID;
    InterfacePtr<IDocument> document(static_cast<IDocument*>(db.Instantiate(root, IID_IDOCUMENT)));
    // A cast of null gives null, so the test below covers both a missing interface and an
    // implementation other than DocumentImpl.
    auto* impl = dynamic_cast<DocumentImpl*>(document.get());
    if (!impl || !workspace.IsValid()) return Fail("a new document cannot be made: the host's document classes are missing");
    NewDocumentSettings setup = settings;
    setup.pageCount = std::max<int32_t>(1, setup.pageCount);
    setup.pagesPerSpread = std::max<int32_t>(1, setup.pagesPerSpread);
    // The set-up is stored before the set-up services and the builder run, so both find the
    // workspace and the page settings in place.
    impl->SetUp(workspace, setup);
    RunDocumentSetUps(db, workspace);
    std::string error;
    const bool built = build ? build(db, &error) : layout::BuildNewDocument(&db, setup, &error);
    // A caller's builder supplies a complete message, whereas the built-in one gives only a reason
    // that needs the prefix.
    if (!built) return Fail(build ? error : "a new document cannot be made: " + error);
    db.SetRecording(true);
    db.SetModified(false);

    const UIDRef ref(&db, root);
    // Up to here a failure simply destroys the local document and leaves the list alone. Document
    // and database live on the heap, so `added` and `ref` stay valid when the vector grows.
    Document& added = *docs_.emplace_back(std::move(doc));
    RaiseDocumentSignal({kDuringNewDocSignal, ref, IDFile()});
    BringToFront(added);
    NotifyList(ref);
    NoteFront();
    RaiseDocumentSignal({kAfterNewDocSignal, ref, IDFile()});
    if (out) *out = ref;
    // Can be an error that a responder set, even though the document is open and `*out` is filled.
    return GetGlobalErrorCode();
}

IPMUnknown* DocumentManager::LayoutWindow(const UIDRef& doc) const {
    const Document* found = Find(doc.GetDataBase());
    return found ? found->layoutWindow.get() : nullptr;
}

bool DocumentManager::ShowInWindow(const UIDRef& doc, IPMUnknown* window) {
    Document* found = FindMutable(doc.GetDataBase());
    if (!found || !window) return false;
    // The document keeps a reference of its own. Taking it before the reset also covers a window
    // that is already the one held.
    window->AddRef();
    found->layoutWindow.reset(window);
    found->window = true;
    return true;
}

ErrorCode DocumentManager::Open(const std::filesystem::path& given, int32_t /*uiFlags*/, bool window, UIDRef* out) {
    if (out) *out = UIDRef::gNull;
    if (GetGlobalErrorCode() != kSuccess) return GetGlobalErrorCode();
    lastError_.clear();
    const std::filesystem::path file = Absolute(given);
    // The same file is never loaded twice, as two databases would then compete for it. No open
    // signals are raised on this path, and `window` can turn the flag on but never off.
    if (UIDRef open = FindByFile(file); open.GetDataBase()) {
        // Already open: it comes to the front.
        if (window) FindMutable(open.GetDataBase())->window = true;
        Activate(open);
        if (out) *out = open;
        return kSuccess;
    }
    RaiseDocumentSignal({kBeforeOpenDocSignal, UIDRef::gNull, IDFile(file.string())});

    auto doc = std::make_unique<Document>();
    doc->db = std::make_unique<Database>();
    doc->file = file;
    doc->window = window;
    std::string error;
    if (!docfile::Open(file, *doc->db, &error)) return Fail(error);
    // Intact checksums do not prove a usable layout, so the page tree and the document interface
    // are both checked before the document is listed.
    if (!layout::CheckLayoutTree(doc->db.get(), &error)) {
        return Fail(Quoted(file) + " cannot be opened: the file is damaged: " + error);
    }
    Database& db = *doc->db;
    InterfacePtr<IDocument> document(static_cast<IDocument*>(db.Instantiate(db.GetRootUID(), IID_IDOCUMENT)));
    if (!document) return Fail(Quoted(file) + " cannot be opened: the file is damaged: it holds no document");

    const UIDRef ref(&db, db.GetRootUID());
    Document& added = *docs_.emplace_back(std::move(doc));
    RaiseDocumentSignal({kDuringOpenDocSignal, ref, IDFile(file.string())});
    BringToFront(added);
    NotifyList(ref);
    NoteFront();
    RaiseDocumentSignal({kAfterOpenDocSignal, ref, IDFile(file.string())});
    if (out) *out = ref;
    return GetGlobalErrorCode();
}

// The common path of Save, SaveAs and SaveACopy. `becomesFile` is false only for a copy: the
// document then keeps its own file and its modified flag, since its changes are still not in that
// file.
ErrorCode DocumentManager::Write(Document& doc, const std::filesystem::path& file, ServiceID before,
                                 ServiceID during, ServiceID after, bool becomesFile) {
    if (GetGlobalErrorCode() != kSuccess) return GetGlobalErrorCode();
    lastError_.clear();
    const UIDRef ref(doc.db.get(), doc.db->GetRootUID());
    RaiseDocumentSignal({before, ref, IDFile(file.string())});
    // A responder cancels the save by setting the global error code; nothing has been written at
    // this point.
    if (GetGlobalErrorCode() != kSuccess) {
        lastError_ = "saving " + Quoted(file) + " was cancelled";
        return GetGlobalErrorCode();
    }
    if (during.IsValid()) RaiseDocumentSignal({during, ref, IDFile(file.string())});
    std::string error;
    // The file and the modified flag change only after this succeeds, so a failed SaveAs leaves
    // the document tied to its former file.
    if (!docfile::Save(*doc.db, file, &error)) return Fail(error);
    if (becomesFile) {
        doc.file = file;
        doc.db->SetModified(false);
    }
    RaiseDocumentSignal({after, ref, IDFile(file.string())});
    return GetGlobalErrorCode();
}

ErrorCode DocumentManager::Save(const UIDRef& ref, int32_t /*uiFlags*/) {
    Document* doc = FindMutable(ref.GetDataBase());
    if (!doc) return Fail("the document to save is not open");
    if (doc->file.empty()) return Fail("the document has never been saved: save it under a name first");
    return Write(*doc, doc->file, kBeforeSaveDocSignal, ServiceID{}, kAfterSaveDocSignal, true);
}

ErrorCode DocumentManager::SaveAs(const UIDRef& ref, const std::filesystem::path& file, int32_t /*uiFlags*/) {
    Document* doc = FindMutable(ref.GetDataBase());
    if (!doc) return Fail("the document to save is not open");
    if (file.empty()) return Fail("no file was given to save the document to");
    const std::filesystem::path target = Absolute(file);
    const UIDRef other = FindByFile(target);
    // Saving under the document's own present file is allowed; only a file held by a different
    // open document is refused.
    if (other.GetDataBase() && other.GetDataBase() != doc->db.get()) {
        return Fail(Quoted(target) + " cannot be saved: another open document is kept in that file");
    }
    return Write(*doc, target, kBeforeSaveAsDocSignal, ServiceID{}, kAfterSaveAsDocSignal, true);
}

ErrorCode DocumentManager::SaveACopy(const UIDRef& ref, const std::filesystem::path& file, int32_t /*uiFlags*/) {
    Document* doc = FindMutable(ref.GetDataBase());
    if (!doc) return Fail("the document to copy is not open");
    if (file.empty()) return Fail("no file was given to save the copy to");
    const std::filesystem::path target = Absolute(file);
    // Stricter than SaveAs: the document's own file is refused too, because a copy must not
    // replace what an open document is kept in.
    if (FindByFile(target).GetDataBase()) {
        return Fail(Quoted(target) + " cannot be saved: an open document is kept in that file");
    }
    return Write(*doc, target, kBeforeSaveACopyDocSignal, kDuringSaveACopyDocSignal, kAfterSaveACopyDocSignal, false);
}

ErrorCode DocumentManager::Revert(const UIDRef& ref, int32_t /*uiFlags*/) {
    Document* doc = FindMutable(ref.GetDataBase());
    if (!doc) return Fail("the document to revert is not open");
    if (doc->file.empty()) return Fail("the document has never been saved, so there is nothing to revert to");
    if (GetGlobalErrorCode() != kSuccess) return GetGlobalErrorCode();
    lastError_.clear();
    const IDFile file(doc->file.string());
    RaiseDocumentSignal({kBeforeRevertDocSignal, ref, file});
    if (GetGlobalErrorCode() != kSuccess) {
        lastError_ = "reverting " + Quoted(doc->file) + " was cancelled";
        return GetGlobalErrorCode();
    }
    // The file is read and checked in a separate database, so a damaged or missing file leaves the
    // open document with its current content.
    Database loaded;
    std::string error;
    if (!docfile::Open(doc->file, loaded, &error)) return Fail(error);
    if (!layout::CheckLayoutTree(&loaded, &error)) {
        return Fail(Quoted(doc->file) + " cannot be opened: the file is damaged: " + error);
    }
    // Only the contents are replaced. The Database object stays the same, so the manager's lookups
    // by its address go on working.
    doc->db->TakeContents(loaded);
    doc->db->SetModified(false);
    RaiseDocumentSignal({kAfterRevertDocSignal, ref, file});
    return GetGlobalErrorCode();
}

ErrorCode DocumentManager::Close(const UIDRef& ref, int32_t /*uiFlags*/, bool /*allowCancel*/, int32_t /*closeMode*/) {
    auto it = std::find_if(docs_.begin(), docs_.end(), [&](const auto& d) { return d->db.get() == ref.GetDataBase(); });
    if (it == docs_.end()) return Fail("the document to close is not open");
    if (GetGlobalErrorCode() != kSuccess) return GetGlobalErrorCode();
    lastError_.clear();
    const IDFile file((*it)->file.string());
    // Kept by value because the iterator may not survive the signal, and the root UID is needed
    // again after the document is gone.
    const UIDRef doc(ref.GetDataBase(), (*it)->db->GetRootUID());
    RaiseDocumentSignal({kBeforeCloseDocSignal, doc, file});
    // A responder may have closed or opened documents meanwhile.
    it = std::find_if(docs_.begin(), docs_.end(), [&](const auto& d) { return d->db.get() == doc.GetDataBase(); });
    if (it == docs_.end()) return GetGlobalErrorCode();
    // Ownership moves out first, since erasing the entry would otherwise destroy the document
    // before the observers are told.
    std::unique_ptr<Document> closing = std::move(*it);
    docs_.erase(it);
    // Observers hear of it while the document can still be looked at; the
    // list no longer holds it.
    NotifyList(doc);
    // Runs after the erase, so the next document in activation order, or none, is announced as the
    // new front.
    NoteFront();
    // Destroyed before the last signal, whose reference therefore only tells which document was
    // closed and must not be used to reach its content.
    closing.reset();
    RaiseDocumentSignal({kAfterCloseDocSignal, doc, file});
    return GetGlobalErrorCode();
}

}  // namespace host
