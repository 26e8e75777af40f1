// The text options of text frames as kept with the document, and the
// frame geometry the composer takes from them.
#pragma once

#include "CPMUnknown.h"
#include "IPMStream.h"
#include "ITextFrameOptions.h"
#include "TextFrameGeometry.h"

namespace host {

class TextFrameOptionsImpl : public CPMUnknown<ITextFrameOptions> {
public:
    using CPMUnknown::CPMUnknown;

    Options GetOptions() const override { return options_; }
    void GetColumnSize(PMReal* width, PMReal* height) const override;

    void SetOptions(const Options& options);
    void ReadWrite(IPMStream* s, ImplementationID id);

private:
    Options options_;
};

// True when every value is finite and inside its range (see
// ITextFrameOptions).
bool ValidFrameOptions(const ITextFrameOptions::Options& options);
TextFrameOptionsImpl* FindFrameOptions(IDataBase* db, UID textItem);
// The frame of `textItem` as the composer sees it: its path's size and its
// options.
TextFrameGeometry FrameGeometry(IDataBase* db, UID textItem);

}  // namespace host
