/*
 * Turns data into the rows of a 2-D symbol and sets them as characters in a text frame.
 * BuildTextBarcodeInFrame settles the definition, encodes the data or picks an error marker, and
 * finds the frame's range in its story. Facts about the old text are gathered in
 * PreviousBarcodeText before the command sequence opens, because EditFrameText then replaces that
 * text and passes the facts to FormatTextBarcode for alignment and size. The definition is stored
 * last, inside the same sequence.
 */
#include "text/BuildTextBarcode.h"

#include <cstring>
#include <string>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IDataBase.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "strings/PMStringConversions.h"
#include "WideString.h"
#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "encoding/SymbolEncoding.h"
#include "tags/FrameBarcodeDefinition.h"
#include "text/BarcodeFont.h"
#include "text/TextBarcodeCommands.h"
#include "text/TextBarcodeSizing.h"

bool QDXMDialogEditFlag = false;

namespace {

// The markers stand in the frame in place of a symbol, in the default font: the bar-code font
// would draw some of their letters as columns.
constexpr char kNoDataMarker[] = " ***No ASCII Data***";
constexpr char kBadQuadrixMarker[] = " ***Bad Quadrix***";

const char* BadSymbolMarker(int32_t symbology) {
    switch (symbology) {
        case kSymbologyQRCode: return " ***Bad QR Code***";
        case kSymbologyDataMatrix: return " ***Bad Data Matrix***";
        case kSymbologyPDF417: return " ***Bad PDF417***";
        default: return kBadQuadrixMarker;
    }
}

// Rows separated by LF inside one paragraph, no break after the last.
void UnifyLineBreaks(std::string& text) {
    // Compacts in place; `out` never passes `i`, so no unread character is overwritten.
    // "AB\r\nCD\r\n" becomes "AB\nCD". One final break goes; a second one would stay as an empty
    // row.
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            text[out++] = '\n';
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);
    if (!text.empty() && text.back() == '\n') text.pop_back();
}

WideString WideOfUTF8(const std::string& text) {
    bool ascii = true;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (!ascii) return WideString(PMString::FromUTF8(text, nullptr, PMString::kNoTranslate));
    std::u16string units(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) units[i] = static_cast<char16_t>(text[i]);
    return WideString(units);
}

// The question (with a stop flag) or the alert of a failed step. False when
// the user chose to stop.
bool Report(const PMString& message, int16_t* stop, bool warning) {
    if (stop) {
        if (AskAbortOrContinuePM(message, true, 2)) return true;
        *stop = 1;
        return false;
    }
    if (warning)
        ShowWarningAlertPM(message);
    else
        ShowErrorAlertPM(message);
    return true;
}

PMString EncodingMessage(const SymbolMessage& symbolMessage, const std::string& data) {
    // Without a key the general message is used, and its caret parameter is the data itself.
    PMString text = TranslatedString(symbolMessage.key ? symbolMessage.key : kQDXMEncodingErrorStringKey);
    const PMString parameter = PMString::FromUTF8(symbolMessage.key ? symbolMessage.parameter : data, nullptr,
                                                  PMString::kNoTranslate);
    ReplaceCaretParamsPM(text, nullptr, &parameter);
    return text;
}

// A range in story positions. For a frame whose text starts at 40 in a thread of 100 characters,
// start is 40 and length 60: 59 characters and the paragraph end.
struct FrameText {
    UIDRef story;
    int32_t start = 0;
    int32_t length = 0;  // the frame's last character (its paragraph end) included
};

bool FindFrameText(const UIDRef& frame, FrameText* out) {
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!utils) return false;
    out->story = utils->GetStoryOfFrame(frame);
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(out->story));
    if (!model) return false;
    // A story's first frame shows its text from the start; only a later
    // frame of a thread needs the composition to say where its text begins.
    out->start = 0;
    if (utils->GetFirstFrameOfStory(out->story) != frame) {
        std::vector<std::pair<int32_t, int32_t>> ranges;
        if (utils->GetFrameTextRanges(frame, &ranges) > 0) out->start = ranges.front().first;
    }
    // What follows in the frame's story is the frame's, overset text too:
    // a rebuild replaces all of it.
    int32_t threadStart = 0, threadLength = model->TotalLength();
    model->GetStoryThreadSpan(out->start, &threadStart, &threadLength);
    out->length = threadStart + threadLength - out->start;
    return out->length >= 1;
}

// Size modes 3 and 5: what the frame showed before.
bool ReadPreviousText(const BarcodeDefinition& definition, const FrameText& text, int16_t* stop,
                      PreviousBarcodeText* previous) {
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(text.story));
    WideString old;
    if (model && text.length - 1 > 0) model->CopyRange(text.start, text.length - 1, &old);
    previous->empty = old.IsEmpty();
    if (previous->empty) return true;
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    previous->overset = utils && utils->IsStoryOverset(text.story, 0);
    // The position of the first break is the length of the first row: 4 in "ABCD\nEFGH". Without a
    // break the count stays 0 if the user goes on, and FormatTextBarcode then fills the frame
    // instead of matching a width.
    if (definition.sizeMode == 5) {
        const std::u16string& units = old.UTF16();
        std::size_t at = units.find(u'\n');
        if (at == std::u16string::npos) at = units.find(u'\r');
        if (at == std::u16string::npos) {
            if (!Report(TranslatedString(kQDXMErrorCantGetSizeToMatch), stop, true)) return false;
        } else {
            previous->charactersPerLine = static_cast<int32_t>(at);
        }
    }
    GetPointSizeAt(text.story, text.start, &previous->pointSize);
    return true;
}

// Steps 9 to 12 of the build, inside the open sequence: the text replaced,
// styled, sized and set in its font. 0 or the first failing command's error.
int32_t EditFrameText(const UIDRef& frame, const FrameText& at, const WideString& text, bool given,
                      bool barcodeFont, BarcodeDefinition& definition, PreviousBarcodeText& previous) {
    const UIDRef& story = at.story;
    // One old character is kept to be replaced, and the paragraph end is left alone. With
    // at.length 10 there are 9 characters: 8 are deleted from start + 1 and the remaining one is
    // replaced. With at.length 1 there is nothing to replace, so the text is inserted.
    if (at.length - 1 > 1)
        if (const int32_t e = DeleteStoryText(story, at.start + 1, at.length - 2)) return e;
    if (const int32_t e = at.length - 1 < 1 ? InsertStoryText(story, at.start, text)
                                            : ReplaceStoryText(story, at.start, 1, text))
        return e;
    // The paragraph end takes the symbol's size and font too: a last row
    // whose end mark kept a larger size would not set solid.
    const int32_t length = text.Length() + 1;
    // The style comes before size and font, so that these are set on top of it.
    if (!HasRootParagraphStyle(story, at.start))
        if (const int32_t e = ApplyRootParagraphStyle(story, at.start, length)) return e;

    const int32_t mode = definition.sizeMode;
    // These cases keep the size in effect, but still write it back, because the leading must
    // become equal to it.
    if (mode == 2 || mode == 5 || (mode == 3 && (!given || QDXMDialogEditFlag))) {
        PMReal size = 0;
        if (GetPointSizeAt(story, at.start, &size))
            if (const int32_t e = SetPointSizeAndLeading(story, at.start, length, size)) return e;
    } else {
        // customSize counts 1/65536 points: 786432 gives 12. The other modes start from 8 points,
        // which FormatTextBarcode may then change.
        const PMReal size = mode == 6 ? definition.customSize / 65536.0 : 8.0;
        if (const int32_t e = SetPointSizeAndLeading(story, at.start, length, size)) return e;
    }
    if (!barcodeFont) return ApplyDefaultFont(story, at.start, length);
    const int32_t applied = ApplyBarcodeFont(story, at.start, length);
    // A result of 1 does not stop the build: no font was applied. Size mode 5 asks for that before
    // it matches the old width.
    if (applied > 1) return applied;
    previous.inBarcodeFont = applied == 1;
    return FormatTextBarcode(frame, definition, story, at.start, length, text, previous);
}

}  // namespace

// text[n] is the first byte left out. For the bytes 61 C3 A9 and a limit of 2, text[2] is a
// continuation byte, so n drops to 1, where C3 is a lead byte; the result is 1.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t n = limit;
    // Back off continuation bytes so the cut falls before a lead byte.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

int32_t BuildTextBarcodeInFrame(const PMString& data, const BarcodeDefinition* given, const UIDRef& frame,
                                const TextBarcodeFlags& flags, int16_t* stop, const PMString* sequenceName) {
    if (stop) *stop = 0;
    IDataBase* db = frame.GetDataBase();
    if (!db || !IsLiveDataBase(db) || !db->IsValidUID(frame.GetUID())) return 1;

    // The definition, and the one the frame held before.
    static BarcodeDefinition work, stored;
    // `work` and `stored` are static, so calls share them and one build must not start inside
    // another.
    PreviousBarcodeText previous;
    // The stored definition is read when none was passed, or for size modes 3 and 5, which compare
    // the new symbol with the old one.
    if (given && given->sizeMode != 3 && given->sizeMode != 5) {
        work = *given;
    } else {
        previous.hadDefinition = ReadFrameBarcodeDefinition(frame, &stored) == 0;
        previous.symbology = previous.hadDefinition ? stored.symbology : -1;
        if (given)
            work = *given;
        else if (previous.hadDefinition)
            work = stored;
        else
            return 1;
    }

    // The symbol's text, or the marker of what went wrong.
    const std::string source = data.GetUTF8String();
    std::string text;
    std::string marker;
    SymbolMessage message;
    if (source.empty()) {
        marker = kNoDataMarker;
    } else if (!flags.encode) {
        text = source;
    } else {
        marker = BadSymbolMarker(work.symbology);
        text = EncodeBarcodeText(source, work, &message);
    }
    // Data that is not encoded cannot be empty here, so an empty text means missing data or a
    // failed encoding.
    const bool inError = text.empty();
    if (inError) {
        text = marker;
        if (flags.report) {
            if (!Report(EncodingMessage(message, source), stop, false)) return 1;
            // With a passed definition the caller gets the error and the frame keeps its content.
            // With the frame's own definition the marker replaces the old symbol, so the failure
            // shows in the document.
            if (given) return 1;
        }
    }
    UnifyLineBreaks(text);
    const WideString wide = WideOfUTF8(text);

    FrameText at;
    if (!FindFrameText(frame, &at)) return 1;
    if (work.sizeMode == 3 || work.sizeMode == 5)
        if (!ReadPreviousText(work, at, stop, &previous)) return 1;

    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) return 1;
    sequence->SetName(sequenceName ? *sequenceName : TranslatedString(kQDXMCreateEditQuadrixCmdSeqNameKey));
    int32_t result = EditFrameText(frame, at, wide, given != nullptr, flags.encode && !inError, work, previous);
    if (result == 0 && flags.store) {
        // One byte is kept for the terminator. Longer data is stored cut at a character boundary,
        // although the symbol was made from the whole source.
        const std::size_t n = Utf8PrefixLength(source, kBarcodeDataSize - 1);
        std::memcpy(work.data, source.data(), n);
        work.data[n] = '\0';
        result = StoreFrameBarcodeDefinition(frame, work);
    }
    // A step can return 1 without having run a host command, leaving the global code at 0. It must
    // be set before the sequence ends, since that code decides whether the sequence is rolled
    // back.
    if (result != 0 && GetGlobalErrorCode() == 0) SetGlobalErrorCode(result);
    const int32_t ended = CmdUtils::EndCommandSequence(sequence);
    if (result == 0) result = ended;
    // A marker that was placed without trouble still counts as a failure for the caller.
    return inError ? 1 : result;
}

int32_t GetFramePointSize(const UIDRef& frame, PMReal* size) {
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!utils) return 1;
    const UIDRef story = utils->GetStoryOfFrame(frame);
    if (!story.GetDataBase()) return 1;
    return GetPointSizeAt(story, 0, size) ? 0 : 1;
}
