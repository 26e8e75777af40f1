// The document services on the session boss: the command processor, the
// document list, the document utilities and file handler, the layout
// utilities. Each forwards to the session's DocSession.
#include <filesystem>

#include "CPMUnknown.h"
#include "DocSession.h"
#include "DocumentManager.h"
#include "ICommandProcessor.h"
#include "IDocFileHandler.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "ILayoutControlData.h"
#include "ILayoutUtils.h"
#include "ILayoutViewInvalidate.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

// A reference without a database stands for "no such document" in the calls below, so it becomes
// null here before anything is instantiated.
IDocument* QueryDocument(const UIDRef& ref) {
    return ref.GetDataBase() ? InstantiateAs<IDocument>(ref, IID_IDOCUMENT) : nullptr;
}

// Keeps no state of its own: commands, sequences and undo go to the session's one
// CommandProcessor, while step counts and names are read straight from the database that owns the
// steps.
class CommandProcessorImpl : public CPMUnknown<ICommandProcessor> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t ProcessCommand(ICommand* cmd) override { return P().ProcessCommand(cmd); }
    bool ScheduleCommand(ICommand* cmd) override { return P().ScheduleCommand(cmd); }
    int32_t ProcessScheduledCommands() override { return P().ProcessScheduledCommands(); }
    ICommandSequence* BeginCommandSequence(bool abortable) override { return P().BeginSequence(abortable); }
    int32_t EndCommandSequence(ICommandSequence* seq) override { return P().EndSequence(seq); }
    bool AbortCommandSequence(ICommandSequence* seq) override { return P().AbortSequence(seq); }
    int32_t GetSequenceDepth() const override { return P().SequenceDepth(); }
    bool CanUndo(const IDataBase* db) const override { return P().CanUndo(db); }
    bool CanRedo(const IDataBase* db) const override { return P().CanRedo(db); }
    bool Undo(IDataBase* db) override { return P().Undo(db); }
    bool Redo(IDataBase* db) override { return P().Redo(db); }
    // When Database::From gives null, the answer is 0, the same as for a database with nothing to
    // undo.
    int32_t GetUndoStepCount(const IDataBase* db) const override {
        const Database* d = Database::From(db);
        return d ? static_cast<int32_t>(d->UndoSteps().size()) : 0;
    }
    // An index out of range gives an empty name: with 2 steps, 0 and 1 are answered, -1 and 2 are
    // not. The negative test has to come before the cast to size_t, which would turn -1 into a
    // huge index.
    PMString GetUndoStepName(const IDataBase* db, int32_t index) const override {
        const Database* d = Database::From(db);
        if (!d || index < 0 || index >= static_cast<int32_t>(d->UndoSteps().size())) return {};
        return d->UndoSteps()[static_cast<std::size_t>(index)].name;
    }
    int32_t GetRedoStepCount(const IDataBase* db) const override {
        const Database* d = Database::From(db);
        return d ? static_cast<int32_t>(d->RedoSteps().size()) : 0;
    }
    void InstallInterceptor(ICommandInterceptor* interceptor) override { P().InstallInterceptor(interceptor); }
    void DeinstallInterceptor(ICommandInterceptor* interceptor) override { P().DeinstallInterceptor(interceptor); }

private:
    // The session that holds this interface has its DocSession.
    CommandProcessor& P() const { return DocSession::Get()->Processor(); }
};

// Holds no list itself. Each call asks the session's DocumentManager again, so an index is good
// only until documents are opened or closed.
class DocumentListImpl : public CPMUnknown<IDocumentList> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetDocCount() const override { return SessionDocuments()->Count(); }
    IDocument* GetNthDoc(int32_t index) const override { return QueryDocument(SessionDocuments()->At(index)); }
    // Walks the documents in list order and returns the first match, so of two documents with the
    // same name the earlier one wins. The result of Find is used without a test: this relies on
    // each listed document being known to the manager by its database.
    IDocument* FindDocByName(const PMString& name) const override {
        DocumentManager* docs = SessionDocuments();
        for (int32_t i = 0; i < docs->Count(); ++i) {
            const UIDRef ref = docs->At(i);
            if (DocumentName(*docs->Find(ref.GetDataBase())) == name) return QueryDocument(ref);
        }
        return nullptr;
    }
    IDocument* FindDocByFile(const IDFile& file) const override {
        return QueryDocument(SessionDocuments()->FindByFile(file.GetPath()));
    }
    // Tests the reference alone, so the question is answered without instantiating the document.
    bool IsFileOpen(const IDFile& file) const override {
        return SessionDocuments()->FindByFile(file.GetPath()).GetDataBase() != nullptr;
    }
    bool ActivateDocument(const UIDRef& doc) override { return SessionDocuments()->Activate(doc); }
};

// The Can calls split in two: saving in place and reverting need a document that has a file, while
// saving under a path and closing need only an open one. The acting methods do not ask the Can
// calls first; they return the manager's result code as it is.
class DocFileHandlerImpl : public CPMUnknown<IDocFileHandler> {
public:
    using CPMUnknown::CPMUnknown;

    // False for an open document that has no file yet, for which CanSaveAs still answers true.
    bool CanSave(const UIDRef& doc) const override { return SessionDocuments()->HasFile(doc); }
    int32_t Save(const UIDRef& doc, int32_t uiFlags) override { return SessionDocuments()->Save(doc, uiFlags); }
    bool CanSaveAs(const UIDRef& doc) const override { return SessionDocuments()->IsOpen(doc); }
    int32_t SaveAs(const UIDRef& doc, const IDFile& file, int32_t uiFlags) override {
        return SessionDocuments()->SaveAs(doc, file.GetPath(), uiFlags);
    }
    int32_t SaveACopy(const UIDRef& doc, const IDFile& file, int32_t uiFlags) override {
        return SessionDocuments()->SaveACopy(doc, file.GetPath(), uiFlags);
    }
    bool CanRevert(const UIDRef& doc) const override { return SessionDocuments()->HasFile(doc); }
    int32_t Revert(const UIDRef& doc, int32_t uiFlags) override { return SessionDocuments()->Revert(doc, uiFlags); }
    bool CanClose(const UIDRef& doc) const override { return SessionDocuments()->IsOpen(doc); }
    // `allowCancel` and `closeMode` go on unread; what they mean is decided in
    // DocumentManager::Close.
    int32_t Close(const UIDRef& doc, int32_t uiFlags, bool allowCancel, int32_t closeMode) override {
        return SessionDocuments()->Close(doc, uiFlags, allowCancel, closeMode);
    }
};

// Reaches the file handler through its own boss, since both are interfaces of the session. Opening
// and creating report through a result code and the `doc` output, and the text for a failure is
// fetched afterwards with GetLastErrorMessage.
class DocumentUtilsImpl : public CPMUnknown<IDocumentUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // `doc` only decides whether there is an answer. The handler is the session's and is not bound
    // to that document, so its methods take the reference again.
    IDocFileHandler* QueryDocFileHandler(const UIDRef& doc) override {
        if (!SessionDocuments()->IsOpen(doc)) return nullptr;
        return static_cast<IDocFileHandler*>(QueryInterface(IID_IDOCFILEHANDLER));
    }
    int32_t CreateNewDocument(const NewDocumentSettings& settings, int32_t uiFlags, UIDRef* doc) override {
        return SessionDocuments()->New(settings, uiFlags, doc);
    }
    int32_t OpenDocument(const IDFile& file, int32_t uiFlags, bool window, UIDRef* doc) override {
        return SessionDocuments()->Open(file.GetPath(), uiFlags, window, doc);
    }
    // The manager keeps the message as UTF-8. It is marked kNoTranslate because it is finished
    // text, not a key to look up.
    PMString GetLastErrorMessage() const override {
        return PMString::FromUTF8(SessionDocuments()->LastError(), nullptr, PMString::kNoTranslate);
    }
};

class LayoutUtilsImpl : public CPMUnknown<ILayoutUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Null when the front reference has no database, by way of QueryDocument.
    IDocument* GetFrontDocument() const override { return QueryDocument(SessionDocuments()->Front()); }
    // The view data is an interface of the front document's layout window, so without such a
    // window there is no view and the answer is null.
    ILayoutControlData* QueryFrontLayoutView() const override {
        IPMUnknown* window = SessionDocuments()->LayoutWindow(SessionDocuments()->Front());
        return window ? static_cast<ILayoutControlData*>(window->QueryInterface(IID_ILAYOUTCONTROLDATA)) : nullptr;
    }
    // Returns true only when a view was found and told to redraw.
    bool UpdateDocumentViews(const UIDRef& document) override {
        IPMUnknown* window = document.GetDataBase() ? SessionDocuments()->LayoutWindow(document) : nullptr;
        // A null window leaves `view` empty, so the one test below covers a reference without a
        // database, a document without a window, and a window without this interface.
        InterfacePtr<ILayoutViewInvalidate> view(window, IID_ILAYOUTVIEWINVALIDATE);
        if (!view) return false;
        view->Invalidate();
        return true;
    }
};

// The classes are in an unnamed namespace, so these registrations are how the rest of the program
// gets at them. Each needs an ID of its own.
REGISTER_IMPLEMENTATION(CommandProcessorImpl, kCommandProcessorImpl.Get());
REGISTER_IMPLEMENTATION(DocumentListImpl, kDocumentListImpl.Get());
REGISTER_IMPLEMENTATION(DocFileHandlerImpl, kDocFileHandlerImpl.Get());
REGISTER_IMPLEMENTATION(DocumentUtilsImpl, kDocumentUtilsImpl.Get());
REGISTER_IMPLEMENTATION(LayoutUtilsImpl, kLayoutUtilsImpl.Get());

}  // namespace
}  // namespace host
