// ITextControlData: the text of a widget: a static text's or button's label,
// an edit box's contents, a swatch's colour text.
//
// Contract:
// - SetString keeps the string with its marks; a translatable string is
//   shown as its key's text (GetString answers the string as it was set).
// - With `notify` the widget's observers get kTextChangedMessage on the
//   protocol IID_ITEXTCONTROLDATA; with `invalidate` it is redrawn.
// - An edit box with a maximum length cuts a longer text to that many
//   characters (IEditBoxAttributes).
// Main thread only.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"

class ITextControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTCONTROLDATA;

    virtual void SetString(const PMString& text, bool invalidate = true, bool notify = true) = 0;
    virtual PMString GetString() const = 0;
};
