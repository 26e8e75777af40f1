// The open documents of a session and the operations on them: new, open,
// save, save as, save a copy, revert, close; the front document.
//
// Each operation answers the global error code afterwards and raises the
// document signals in order. A pending global error code stops an operation
// before it starts. A responder that sets the error code in "before save",
// "before save as", "before save a copy" or "before revert" abandons that
// operation, with the document and its file unchanged. LastError() says why
// the last operation failed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Database.h"
#include "GlobalErrorCode.h"
#include "InterfacePtr.h"
#include "NewDocumentSettings.h"
#include "PMString.h"
#include "UIDRef.h"

namespace host {

class DocumentManager {
public:
    struct Document {
        std::unique_ptr<Database> db;
        std::filesystem::path file;  // empty: never saved
        std::string name;            // the name given while never saved (UTF-8); empty: none
        bool window = false;
        uint64_t activation = 0;     // when it last came to the front
        // The layout window showing it (kLayoutWindowBoss), once one is open.
        InterfacePtr<IPMUnknown> layoutWindow;
    };

    DocumentManager() = default;
    ~DocumentManager();
    DocumentManager(const DocumentManager&) = delete;
    DocumentManager& operator=(const DocumentManager&) = delete;

    // Fills a new document's database before anyone hears of the document
    // (its changes are not recorded); false with a message refuses it.
    using Builder = std::function<bool(Database& db, std::string* error)>;

    // With a builder, the builder makes the document's layout; without one
    // it gets the standard layout of `settings`.
    ErrorCode New(const NewDocumentSettings& settings, int32_t uiFlags, UIDRef* out, const Builder& build = {});
    ErrorCode Open(const std::filesystem::path& file, int32_t uiFlags, bool window, UIDRef* out);
    ErrorCode Save(const UIDRef& doc, int32_t uiFlags);
    ErrorCode SaveAs(const UIDRef& doc, const std::filesystem::path& file, int32_t uiFlags);
    ErrorCode SaveACopy(const UIDRef& doc, const std::filesystem::path& file, int32_t uiFlags);
    ErrorCode Revert(const UIDRef& doc, int32_t uiFlags);
    ErrorCode Close(const UIDRef& doc, int32_t uiFlags, bool allowCancel, int32_t closeMode);

    bool IsOpen(const UIDRef& doc) const { return Find(doc.GetDataBase()) != nullptr; }
    bool HasFile(const UIDRef& doc) const;

    int32_t Count() const { return static_cast<int32_t>(docs_.size()); }
    UIDRef At(int32_t index) const;
    const Document* Find(const IDataBase* db) const;
    UIDRef FindByFile(const std::filesystem::path& file) const;
    UIDRef Front() const;
    bool Activate(const UIDRef& doc);
    // Names an open document that has no file yet; false otherwise.
    bool SetName(const UIDRef& doc, const PMString& name);

    // The document's layout window (no reference added), or null.
    IPMUnknown* LayoutWindow(const UIDRef& doc) const;
    // Shows the open document in `window`; false when it is not open.
    bool ShowInWindow(const UIDRef& doc, IPMUnknown* window);

    const std::string& LastError() const { return lastError_; }
    // Closes everything without signals (the session ends).
    void CloseAll();

private:
    Document* FindMutable(const IDataBase* db);
    ErrorCode Fail(const std::string& message, ErrorCode code = kFailure);
    ErrorCode Write(Document& doc, const std::filesystem::path& file, ServiceID before, ServiceID during,
                    ServiceID after, bool becomesFile);
    void BringToFront(Document& doc);
    // Tells the active context's observers when the front document is no
    // longer the one they were last told of.
    void NoteFront();

    std::vector<std::unique_ptr<Document>> docs_;
    uint64_t activations_ = 0;
    uint64_t notifiedFront_ = 0;  // the activation number of the front last told of; 0: none
    std::string lastError_;
};

// "Untitled" for a document without a file, else the file's name.
PMString DocumentName(const std::filesystem::path& file);
// An open document's name: its file's, else the name it was given, else
// "Untitled".
PMString DocumentName(const DocumentManager::Document& doc);

}  // namespace host
