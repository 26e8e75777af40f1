// The text suite's abstract side: each operation bound once, with its
// value arguments copied as it is entered, and handed to the concrete sides
// of the selection.
#include "CPMUnknown.h"
#include "PlugInRegistration.h"
#include "SuiteDispatch.h"
#include "docops/suites/IVNCVSuiteText.h"

namespace {

// The text counterpart of the table suite's abstract side: every override wraps its arguments in a
// lambda for SuiteDispatch and returns what the dispatch gives back, with no checks or state of
// its own. A text range given by value is copied into the lambda, so changes a side makes to its
// own parameters never reach the caller. Results come back only through the captured references,
// the pointers and the return value. All of these must stay valid until the dispatch is done.
class VNCVSuiteTextASB : public CPMUnknown<IVNCVSuiteText> {
public:
    using CPMUnknown::CPMUnknown;

    // A const question, so it uses Query; the operations below use Command16 or Command32
    // according to their return type.
    int16_t HasTextFocus() const override {
        return SuiteDispatch::Query<IVNCVSuiteText>(this, [](IVNCVSuiteText* side) { return side->HasTextFocus(); });
    }
    // All three references are outputs written directly by the side that answers. Nothing is
    // preset here, so a caller should initialise them if it may read them when no side has
    // answered.
    int32_t GetTextFocus(int32_t& start, int32_t& length, UIDRef& story) override {
        return SuiteDispatch::Command32<IVNCVSuiteText>(
            this, [&start, &length, &story](IVNCVSuiteText* side) { return side->GetTextFocus(start, length, story); });
    }
    // The only operation here whose range goes both in and out: start and length are captured by
    // reference, so the side reads the caller's range and can narrow it in place. Capturing them
    // by copy would lose the trimmed range.
    int16_t TrimTextRange(int32_t& start, int32_t& length, int16_t select, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(this, [&start, &length, select, status](IVNCVSuiteText* side) {
            return side->TrimTextRange(start, length, select, status);
        });
    }
    // The incoming range is copied and the resulting one has its own outputs, so the caller still
    // has the original range afterwards. The text and the link are captured as pointers only;
    // neither is duplicated.
    int16_t ApplyVarLink(int32_t start, int32_t length, const PMString* text, int16_t select, const dbLinkRec* link,
                         int32_t& outStart, int32_t& outLength, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(
            this, [start, length, text, select, link, &outStart, &outLength, status](IVNCVSuiteText* side) {
                return side->ApplyVarLink(start, length, text, select, link, outStart, outLength, status);
            });
    }
    // The select argument is 32 bits wide here, unlike the 16 bits used by the other operations of
    // this suite, and is passed on without narrowing.
    int16_t InsertSequenceNumbers(int32_t start, int32_t length, int32_t select, const dbLinkRec* settings,
                                  int32_t numberingType, int32_t valueA, int32_t valueB, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(this, [start, length, select, settings, numberingType, valueA,
                                                               valueB, status](IVNCVSuiteText* side) {
            return side->InsertSequenceNumbers(start, length, select, settings, numberingType, valueA, valueB, status);
        });
    }
    // This and the two variants below capture exactly the same arguments and differ only in the
    // method they call. A change to the signature of one has to be made in its lambda as well, and
    // most likely in all three.
    int16_t GetVarLink(int32_t start, int32_t length, int16_t select, dbLinkRec* out, int32_t& linkStart,
                       int32_t& linkLength, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(
            this, [start, length, select, out, &linkStart, &linkLength, status](IVNCVSuiteText* side) {
                return side->GetVarLink(start, length, select, out, linkStart, linkLength, status);
            });
    }
    // Same arguments and outputs as GetVarLink; the separate method name is all that tells the
    // side which lookup is wanted.
    int16_t GetVarLinkAtStart(int32_t start, int32_t length, int16_t select, dbLinkRec* out, int32_t& linkStart,
                              int32_t& linkLength, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(
            this, [start, length, select, out, &linkStart, &linkLength, status](IVNCVSuiteText* side) {
                return side->GetVarLinkAtStart(start, length, select, out, linkStart, linkLength, status);
            });
    }
    int16_t GetVarLinkAtEnd(int32_t start, int32_t length, int16_t select, dbLinkRec* out, int32_t& linkStart,
                            int32_t& linkLength, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(
            this, [start, length, select, out, &linkStart, &linkLength, status](IVNCVSuiteText* side) {
                return side->GetVarLinkAtEnd(start, length, select, out, linkStart, linkLength, status);
            });
    }
    // The range is passed by value, so the caller is not told through it if the removal changes
    // the extent of the text.
    int16_t RemoveVarLinks(int32_t start, int32_t length, int16_t select, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(this, [start, length, select, status](IVNCVSuiteText* side) {
            return side->RemoveVarLinks(start, length, select, status);
        });
    }
    int16_t MergeTextRange(int32_t start, int32_t length, int16_t select, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(this, [start, length, select, status](IVNCVSuiteText* side) {
            return side->MergeTextRange(start, length, select, status);
        });
    }
    // Takes a single text index where the range operations take a start and a length. The two
    // unused arguments are still forwarded, so the side receives the call just as it was made. The
    // record is captured as a pointer and has to outlive the call.
    int16_t SetVarTableAttr(int32_t textIndex, int32_t unused, int16_t unusedFlag, VarTableAttrRec* rec,
                            int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(
            this, [textIndex, unused, unusedFlag, rec, status](IVNCVSuiteText* side) {
                return side->SetVarTableAttr(textIndex, unused, unusedFlag, rec, status);
            });
    }
    // The record is the output here: its pointer is copied, but the side writes through it into
    // the caller's own record.
    int16_t GetVarTableAttr(int32_t textIndex, int32_t unused, int16_t unusedFlag, VarTableAttrRec* rec,
                            int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(
            this, [textIndex, unused, unusedFlag, rec, status](IVNCVSuiteText* side) {
                return side->GetVarTableAttr(textIndex, unused, unusedFlag, rec, status);
            });
    }
    // Has no record to pass; the text index alone tells the side where to work.
    int16_t ClearVarTableAttr(int32_t textIndex, int32_t unused, int16_t unusedFlag, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(
            this, [textIndex, unused, unusedFlag, status](IVNCVSuiteText* side) {
                return side->ClearVarTableAttr(textIndex, unused, unusedFlag, status);
            });
    }
    // The key's bytes are not copied, only the pointer, so the buffer must not be freed or reused
    // before this returns.
    int16_t ChangeKeys(int32_t start, int32_t length, int16_t select, uint8_t* newKey, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(
            this, [start, length, select, newKey, status](IVNCVSuiteText* side) {
                return side->ChangeKeys(start, length, select, newKey, status);
            });
    }
    // Kept apart from RemoveVarLinks although both take the same four arguments; the side gets
    // them as two distinct requests.
    int16_t RemoveDataTagAttribute(int32_t start, int32_t length, int16_t select, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(this, [start, length, select, status](IVNCVSuiteText* side) {
            return side->RemoveDataTagAttribute(start, length, select, status);
        });
    }
    int16_t ProofTextRange(int32_t start, int32_t length, int16_t select, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteText>(this, [start, length, select, status](IVNCVSuiteText* side) {
            return side->ProofTextRange(start, length, select, status);
        });
    }
    // The tag is captured by reference and not copied, so the side works on the caller's record
    // itself. There is no range or status argument, so an earlier failure has to be checked by the
    // caller before it calls this.
    int32_t InsertDataTag(tagDataRec& tag, uint8_t* data) override {
        return SuiteDispatch::Command32<IVNCVSuiteText>(
            this, [&tag, data](IVNCVSuiteText* side) { return side->InsertDataTag(tag, data); });
    }
    // Returns the side's 32-bit answer as the dispatch hands it back, without giving it a meaning
    // here.
    int32_t ApplyToPanel(IPanelControlData* panel) override {
        return SuiteDispatch::Command32<IVNCVSuiteText>(
            this, [panel](IVNCVSuiteText* side) { return side->ApplyToPanel(panel); });
    }
};

}  // namespace

// Registers the class under its own ID, distinct from those of the two table sides; a repeated ID
// would leave two classes claiming the same implementation.
REGISTER_IMPLEMENTATION(VNCVSuiteTextASB, 0x1B9B08);
