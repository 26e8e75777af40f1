// The application-wide text-import preferences of the session workspace.
#include "CPMUnknown.h"
#include "IPMStream.h"
#include "ITextImportPrefs.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

// Holds two 16-bit numbers that persist with their boss; Set marks the object dirty ahead of a
// real change, and ReadWrite carries both numbers through the stream.
class TextImportPrefsImpl : public CPMUnknown<ITextImportPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    int16_t GetFirst() const override { return first_; }
    int16_t GetSecond() const override { return second_; }
    void Set(int16_t first, int16_t second) override {
        // Setting the values already held leaves the object clean.
        if (first == first_ && second == second_) return;
        PreDirty(this);
        first_ = first;
        second_ = second;
    }
    // One routine serves both directions, so the field order is the stored format.
    void ReadWrite(IPMStream* s, ImplementationID) {
        s->XferInt16(first_);
        s->XferInt16(second_);
    }

private:
    int16_t first_ = 0;
    int16_t second_ = 0;
};

}  // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(TextImportPrefsImpl, kTextImportPrefsImpl.Get());

}  // namespace host
