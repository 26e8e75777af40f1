// IActiveContext: what the user works on now (interface IID_IACTIVECONTEXT
// on the session): the front document, its layout view and the selection.
//
// Contract:
// - The document is the document list's front document (null when none is
//   open). The selection manager is the session's one abstract selection.
// - Each Query answers one reference for the caller, or null.
// - Its ISubject (the session's) broadcasts kActiveContextProtocol: once
//   per change of the front document (open, new, activate, close; not when
//   the front stays the same) and once per change of the selection.
// Main thread only.
#pragma once

#include "IPMUnknown.h"
#include "UIActionConstants.h"

class IDocument;
class ISelectionManager;

class IActiveContext : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IACTIVECONTEXT;

    virtual IDocument* QueryContextDocument() const = 0;
    virtual ISelectionManager* QueryContextSelection() const = 0;
    // The front document's layout view (its control view), or null when the
    // document has none (no layout window opened for it).
    virtual IPMUnknown* QueryContextView() const = 0;
};
