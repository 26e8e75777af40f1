// IDocFileHandler: saving, reverting and closing documents (reached through
// IDocumentUtils::QueryDocFileHandler).
//
// Every operation answers the host's global error code afterwards (0 success)
// and raises the document signals in order: before, (during,) after. A
// responder that sets the global error code in "before save", "before save
// as" or "before revert" makes the operation stop there, with the document
// and its file unchanged. Saving writes a temporary file and renames it over
// the old one, so a failed save leaves the old file whole. The UI flags say
// whether dialogs may be shown; this host shows none.
#pragma once

#include <cstdint>
#include <string>

#include "HostConstants.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IDocFileHandler : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCFILEHANDLER;

    // Close modes.
    enum CloseMode : int32_t { kCloseAsking = 0, kCloseWithoutSaving = 1 };

    // Saving to the document's own file needs one: a never-saved document
    // is saved with SaveAs.
    virtual bool CanSave(const UIDRef& doc) const = 0;
    virtual int32_t Save(const UIDRef& doc, int32_t uiFlags) = 0;
    virtual bool CanSaveAs(const UIDRef& doc) const = 0;
    // Saves to `file`, which becomes the document's file.
    virtual int32_t SaveAs(const UIDRef& doc, const IDFile& file, int32_t uiFlags) = 0;
    // Writes a copy to `file`; the document keeps its file and modified state.
    virtual int32_t SaveACopy(const UIDRef& doc, const IDFile& file, int32_t uiFlags) = 0;
    // Needs a file to go back to.
    virtual bool CanRevert(const UIDRef& doc) const = 0;
    virtual int32_t Revert(const UIDRef& doc, int32_t uiFlags) = 0;
    virtual bool CanClose(const UIDRef& doc) const = 0;
    // Closes without saving; with no user to ask, kCloseAsking closes
    // without saving too. `allowCancel` offers a cancel button when asking.
    virtual int32_t Close(const UIDRef& doc, int32_t uiFlags, bool allowCancel, int32_t closeMode) = 0;
};
