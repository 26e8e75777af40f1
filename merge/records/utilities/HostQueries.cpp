/*
 * Answers small questions about the running host and wraps a few of its actions. The host
 * functions fetch the interface they need on each call, from the session or from the given item,
 * and fall back to a neutral result when it is missing. Nothing is cached except the buffer of the
 * front document's name. Trimming a text range and copying a folder work on their arguments alone.
 */
#include "records/utilities/HostQueries.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "CmdUtils.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayoutUtils.h"
#include "IPageList.h"
#include "IStatusMessage.h"
#include "PersistUtils.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/utilities/MergeTextUtilities.h"
#include "strings/PMStringConversions.h"

namespace {

// The status line of a running output (translated when shown).
constexpr const char* kOutputRunningStatusKey = "0x1B9B00kVNCVOutputRunningStatusKey";

InterfacePtr<IStringTableService> StringTables() {
    return InterfacePtr<IStringTableService>(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
}

}  // namespace

// Despite its name this gives the user-interface locale, not a version.
bool GetApplicationVersionText(PMString* text) {
    InterfacePtr<IStringTableService> tables = StringTables();
    if (!tables || !text) return false;
    *text = tables->GetUILocale();
    return true;
}

// Gives the name of the user-interface language, not of a user; IsUILanguage compares against it.
bool GetUserNameText(PMString* text) {
    InterfacePtr<IStringTableService> tables = StringTables();
    if (!tables || !text) return false;
    *text = tables->GetUILanguageName();
    return true;
}

int16_t GetDefaultLanguageName(PMString* text) {
    InterfacePtr<IStringTableService> tables = StringTables();
    if (!tables || !text) return 1;
    *text = tables->GetDefaultLanguageName();
    return 0;
}

bool IsUILanguage(const char* language) {
    PMString name;
    if (!language || !GetUserNameText(&name)) return false;
    // The false argument makes the comparison ignore case.
    return name.Compare(false, PMString::FromUTF8(language, nullptr, PMString::kNoTranslate)) == 0;
}

ICommandSequence* BeginNamedCommandSequence(const PMString& name, int16_t flag) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) return nullptr;
    sequence->SetName(name);
    // Any other `flag` leaves the undoability as the host set it when the sequence began.
    if (flag == 0) sequence->SetUndoability(ICommand::kRegularUndo);
    return sequence;
}

// Accepts null, so a caller can pass on the result of a failed begin unchecked.
void EndNamedCommandSequence(ICommandSequence* sequence) {
    if (sequence) CmdUtils::EndCommandSequence(sequence);
}

const uint8_t* GetFrontDocumentName() {
    // Each call overwrites this buffer, so a caller that needs the name for longer must copy it.
    static PStr255 name;
    name[0] = 0;
    InterfacePtr<ILayoutUtils> layout(GetExecutionContextSession(), IID_ILAYOUTUTILS);
    if (!layout) return name;
    InterfacePtr<IDocument> document(layout->GetFrontDocument());
    if (document) CopyPMStringToPStr(document->GetDocumentName(), name, 255);
    return name;
}

int32_t FindOpenDocumentByName(const PMString& name, UIDRef* document) {
    // Reset first, so that a miss cannot leave an earlier document in the caller's variable.
    if (document) *document = UIDRef::gNull;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> list(application, IID_IDOCUMENTLIST);
    if (!list) return 1;
    // Positions count from 1 while GetNthDoc counts from 0, hence the subtraction below.
    for (int32_t position = 1; position <= list->GetDocCount(); ++position) {
        InterfacePtr<IDocument> open(list->GetNthDoc(position - 1));
        if (!open || open->GetDocumentName() != name) continue;
        if (document) *document = ::GetUIDRef(open);
        return 0;
    }
    return 1;
}

void ShowStatusMessage(int16_t on) {
    InterfacePtr<IStatusMessage> status(GetExecutionContextSession(), IID_ISTATUSMESSAGE);
    if (!status) return;
    if (on) {
        status->Show(PMString(kOutputRunningStatusKey));
    } else {
        status->Hide();
    }
}

bool FindPageIndexByName(const UIDRef& document, const char* name, int32_t* index) {
    if (index) *index = -1;
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(document));
    if (!pages || !name) return false;
    const PMString wanted = PMString::FromUTF8(name, nullptr, PMString::kNoTranslate);
    for (int32_t i = 0; i < pages->GetPageCount(); ++i) {
        // Compares the page's label, not its number in the document; the index given back counts
        // from 0.
        if (pages->GetPageString(pages->GetNthPageUID(i), 1, 0, 1) == wanted) {
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

// Despite the name, the result is in the child's inner coordinates; the pasteboard is only the
// common space between the two items. If the item covers 100 to 200 on the pasteboard and the
// child is scaled to 50% with its origin at 100, the result runs from 0 to 200.
PMRect GetItemPasteboardBounds(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    if (!geometry || !hierarchy || hierarchy->GetChildCount() < 1) return PMRect();
    InterfacePtr<IGeometry> child(
        InstantiateAs<IGeometry>(UIDRef(item.GetDataBase(), hierarchy->GetChildUID(0))));
    if (!child) return PMRect();
    const PMRect onPasteboard = geometry->TransformInnerRectToPasteboard(geometry->GetPathBoundingBox());
    PMMatrix toChild = child->GetInnerToPasteboardMatrix();
    // A matrix without an inverse, such as one with a zero scale, gives no way back into the
    // child, so the result is an empty rectangle.
    if (!toChild.Invert()) return PMRect();
    return toChild.TransformRect(onPasteboard);
}

void TransformItemToSpread(const UIDRef& item, PMPoint* point) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    if (geometry && point) *point = geometry->GetInnerToSpreadMatrix().TransformPoint(*point);
}

void TransformItemToSpread(const UIDRef& item, PMRect* rect) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    if (geometry && rect) *rect = geometry->GetInnerToSpreadMatrix().TransformRect(*rect);
}

// For "\r\tAB \n" with start 0 and length 6, the result is start 2 and length 3, because the blank
// stops the search from the end. With `alsoWhiteSpace` the blank goes too and the length is 2. A
// range holding only skipped characters ends with length 0.
void SkipWhiteSpaceInWideString(const WideString& text, int32_t* start, int32_t* length, bool alsoWhiteSpace,
                                bool markers) {
    if (!start || !length) return;
    const PMString host(text);
    auto skipped = [&](char32_t c) {
        return c == '\r' || c == '\n' || c == '\t' || c == 8 || (markers && c == '$') ||
               (alsoWhiteSpace && IsWhiteSpaceChar(c));
    };
    int32_t first = *start;
    int32_t end = *start + *length;
    const int32_t count = host.CharCount();
    // The range is cut to the text before any character is read, as the loops below index it
    // directly.
    if (first < 0) first = 0;
    if (end > count) end = count;
    while (first < end && skipped(host.GetChar(first))) ++first;
    while (end > first && skipped(host.GetChar(end - 1))) --end;
    *start = first;
    *length = end - first;
}

void SetMergeCancelledFlag() {
    // No flag is kept here; the call does nothing until a refresh hook is installed.
    if (LinksPanelRefreshHook) LinksPanelRefreshHook();
}

// Stops at the first failure and leaves what was already copied in place. Existing files of the
// same name are overwritten.
int16_t CopyFolderRecursively(const char* source, const char* destination, bool recurse, PMString* error) {
    namespace fs = std::filesystem;
    if (error) error->Clear();
    if (!source || !destination) return 1;
    std::error_code failure;
    const fs::path from(source);
    // A source that is missing or is not a folder counts as nothing to copy: the result is 0 and
    // the destination is not created.
    if (!fs::is_directory(from, failure)) return 0;
    const fs::path to(destination);
    fs::create_directories(to, failure);
    if (!failure) {
        // If the folder cannot be opened, the iterator starts at its end and `failure` is set, so
        // the loop is skipped and the error is reported below.
        for (const fs::directory_entry& entry : fs::directory_iterator(from, failure)) {
            const std::string name = entry.path().filename().string();
            // Applies to sub-folders as well as files, so a folder beginning with "." is left out
            // with all its content.
            if (name.empty() || name[0] == '.') continue;
            if (entry.is_symlink(failure)) continue;  // never follow a link out of the folder
            if (entry.is_directory(failure)) {
                // The inner call has already put its message in `error`, so this level returns at
                // once and leaves it alone.
                if (recurse && CopyFolderRecursively(entry.path().c_str(), (to / name).c_str(), true, error) != 0)
                    return 1;
            } else if (entry.is_regular_file(failure)) {
                fs::copy_file(entry.path(), to / name, fs::copy_options::overwrite_existing, failure);
            }
            // The next file system call would reset `failure`, so the loop must end before the
            // error is lost.
            if (failure) break;
        }
    }
    if (!failure) return 0;
    if (error) *error = PMString::FromUTF8(failure.message(), nullptr, PMString::kNoTranslate);
    return 1;
}
