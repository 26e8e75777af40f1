// The layout's view option and the option paired with it.
//
// The view option (IBoolData at interface 0x837) and its paired option
// (IBoolData at 0x535) live on the session workspace, for the application,
// and on each document's workspace, stored with the document; both start off.
// A document's options change only through their commands, so the change is
// one undoable step and the document's observers hear it:
// - kSetViewOptionCmdBoss (0x1D031): IViewOptionCmdData (0x1005) names the
//   document and the layout view showing it (its ILayoutCurrentPage), the
//   command's own IBoolData at 0x837 the new state; the view is redrawn.
// - kSetPairedViewOptionCmdBoss (0x539): IViewOptionCmdData (0x536) names the
//   document and carries the new value.
// Either fails (global error code 1) when the document is gone; the view
// command also when no view is given.
#pragma once

#include "IPMUnknown.h"
#include "UIDRef.h"

inline constexpr PMIID IID_IVIEWOPTION{0x837};
inline constexpr PMIID IID_IPAIREDVIEWOPTION{0x535};
inline constexpr PMIID IID_IVIEWOPTIONCMDDATA{0x1005};
inline constexpr PMIID IID_IPAIREDVIEWOPTIONCMDDATA{0x536};
inline constexpr ClassID kSetViewOptionCmdBoss{0x1D031};
inline constexpr ClassID kSetPairedViewOptionCmdBoss{0x539};

class IViewOptionCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IVIEWOPTIONCMDDATA;

    // `view` is kept with a reference until the command is gone.
    virtual void Set(const UIDRef& document, IPMUnknown* view, bool value) = 0;
    virtual UIDRef GetDocument() const = 0;
    virtual IPMUnknown* GetView() const = 0;  // no reference added
    virtual bool GetValue() const = 0;
};
