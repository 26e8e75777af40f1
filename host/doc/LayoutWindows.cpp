// The headless layout window: the open-layout command, the window and its
// layout view (the document shown and its current page). Nothing is drawn;
// the window records what it shows.
#include "CPMUnknown.h"
#include "Command.h"
#include "CreateObject.h"
#include "DocSession.h"
#include "DocumentManager.h"
#include "GlobalErrorCode.h"
#include "ILayoutControlData.h"
#include "ILayoutCurrentPage.h"
#include "IOpenLayoutCmdData.h"
#include "IPageList.h"
#include "IWindow.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

// Accepts only the root of an open document: a page in the same database fails the last test.
// IsOpen comes before GetRootUID, so a database is asked for its root only once it is known to
// belong to an open document.
bool IsOpenDocument(const UIDRef& doc) {
    DocumentManager* documents = SessionDocuments();
    return documents && doc.GetDataBase() && documents->IsOpen(doc) &&
           doc.GetUID() == doc.GetDataBase()->GetRootUID();
}

// The window's record of its document; set once, when the window is made.
class WindowImpl : public CPMUnknown<IWindow> {
public:
    using CPMUnknown::CPMUnknown;
    // Tested on each call, so a window that outlives its document answers gNull. The layout view
    // and the current page get their document from here and follow suit.
    UIDRef GetDocumentRef() const override { return IsOpenDocument(doc_) ? doc_ : UIDRef::gNull; }
    void Show(const UIDRef& doc) { doc_ = doc; }

private:
    UIDRef doc_;
};

class LayoutControlDataImpl : public CPMUnknown<ILayoutControlData> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetDocumentRef() const override {
        // The view keeps no document of its own but asks the window it is aggregated with, so the
        // two cannot disagree.
        InterfacePtr<IWindow> window(this, IID_IWINDOW);
        return window ? window->GetDocumentRef() : UIDRef::gNull;
    }
};

class LayoutCurrentPageImpl : public CPMUnknown<ILayoutCurrentPage> {
public:
    using CPMUnknown::CPMUnknown;

    // The chosen page is tested on each call, because it may have been deleted since. If it is
    // gone or was not set, the first page stands in while current_ keeps its value. Without a
    // document or a page list the answer is kInvalidUID.
    UID GetCurrentPageUID() const override {
        const UIDRef doc = Document();
        if (!doc.GetDataBase()) return kInvalidUID;
        if (IsPage(doc, current_)) return current_;
        InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(doc));
        return pages ? pages->GetNthPageUID(0) : kInvalidUID;
    }
    bool SetCurrentPage(UID page) override {
        // A refused page leaves the earlier choice in place. With no document, every page is
        // refused.
        if (!IsPage(Document(), page)) return false;
        current_ = page;
        return true;
    }

private:
    UIDRef Document() const {
        InterfacePtr<IWindow> window(this, IID_IWINDOW);
        return window ? window->GetDocumentRef() : UIDRef::gNull;
    }
    static bool IsPage(const UIDRef& doc, UID page) {
        IDataBase* db = doc.GetDataBase();
        // The UID must exist in this database before its class is asked for; the class test then
        // rejects objects that are not pages.
        return db && page.IsValid() && db->IsValidUID(page) && db->GetClass(page) == kPageBoss;
    }

    UID current_;
};

class OpenLayoutCmdDataImpl : public CPMUnknown<IOpenLayoutCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // The caller gets a reference of its own to release, or null when no window has been set.
    IPMUnknown* QueryWindow() const override {
        if (window_) window_->AddRef();
        return window_.get();
    }
    void SetWindow(IPMUnknown* window) override {
        // The new reference is taken before reset lets the old one go, so setting the window
        // already held cannot destroy it in between.
        if (window) window->AddRef();
        window_.reset(window);
    }

private:
    InterfacePtr<IPMUnknown> window_;
};

// Item list: one open document. Changes no stored object: no undo step.
class OpenLayoutCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Open Layout", PMString::kNoTranslate); }

    void Do() override {
        const UIDRef doc = GetItemList().GetRef(0);
        InterfacePtr<IOpenLayoutCmdData> data(this, IID_IOPENLAYOUTCMDDATA);
        DocumentManager* documents = SessionDocuments();
        // IsOpenDocument passes only when SessionDocuments() is not null, which is why `documents`
        // is used without a test below.
        if (GetItemList().Length() != 1 || !data || !IsOpenDocument(doc)) return SetGlobalErrorCode(kFailure);
        // A document that already has a layout window gets the same one again; a new one is made
        // only when this yields null.
        InterfacePtr<IPMUnknown> window(documents->LayoutWindow(doc), IID_IWINDOW);
        if (!window) {
            InterfacePtr<IWindow> made(CreateObject2<IWindow>(kLayoutWindowBoss));
            if (!made) return SetGlobalErrorCode(kFailure);
            // The cast holds only while the IWindow of kLayoutWindowBoss is a WindowImpl. Show
            // comes first so that the window already knows its document when ShowInWindow receives
            // it.
            static_cast<WindowImpl*>(made.get())->Show(doc);
            // forget() hands the reference over to `window` without adding another.
            window.reset(made.forget());
        }
        if (!documents->ShowInWindow(doc, window)) return SetGlobalErrorCode(kFailure);
        // Set last, so the caller finds a window in the data only when the document manager has
        // accepted it.
        data->SetWindow(window);
    }
};


REGISTER_IMPLEMENTATION(WindowImpl, kLayoutWindowImpl.Get());
REGISTER_IMPLEMENTATION(LayoutControlDataImpl, kLayoutControlDataImpl.Get());
REGISTER_IMPLEMENTATION(LayoutCurrentPageImpl, kLayoutCurrentPageImpl.Get());
REGISTER_IMPLEMENTATION(OpenLayoutCmdDataImpl, kOpenLayoutCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(OpenLayoutCmd, kOpenLayoutCmdImpl.Get());

}  // namespace
}  // namespace host
