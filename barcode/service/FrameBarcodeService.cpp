/*
 * Carries out the bus commands on bar-code frames: each handler unpacks its argument pointers and
 * hands the work to the tag, EPS, text, font or dialog code. The handlers keep no state of their
 * own between calls; what lasts is in the document or in the temporary EPS files. Some report
 * trouble in their return value, others answer 0 and tell the outcome through an argument pointer
 * or not at all, so a caller must know which way its command answers.
 */
#include "service/FrameBarcodeService.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "CmdUtils.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"
#include "eps/BarcodeEpsFile.h"
#include "eps/BarcodeTempFiles.h"
#include "service/TemplateEditor.h"
#include "strings/PMStringConversions.h"
#include "suites/SelectedBarcodeFrame.h"
#include "tags/FrameBarcodeDefinition.h"
#include "text/BarcodeFont.h"
#include "text/BuildTextBarcode.h"
#include "text/TextBarcodeCommands.h"
#include "ui/QDXMMainTBDialog.h"

namespace {

constexpr char kRemoveQuadrixCmdSeqNameKey[] = "0x169b00kQDXMRemoveQuadrixCmdSeqNameKey";
constexpr int16_t kServiceFontMissingResult = -6085;
constexpr int16_t kServiceFontTooSmallResult = -6086;

// The tests run in this order so that IsValidUID is called only on a database that is still live.
bool IsLiveServiceFrame(const UIDRef* frame) {
    if (!frame) return false;
    IDataBase* db = frame->GetDataBase();
    return db && IsLiveDataBase(db) && db->IsValidUID(frame->GetUID());
}

// The frame a1 names, or the selected bar-code frame for a null or invalid
// reference.
UIDRef ServiceFrameOrSelection(const QuadrixArgs& args) {
    const auto* given = args.Get<const UIDRef>(1);
    if (IsLiveServiceFrame(given)) return *given;
    UIDRef selected;
    GetSelectedBarcodeFrame(&selected, nullptr);
    return selected;
}

void SetServiceFlag(uint8_t* flag, bool value) {
    if (flag) *flag = value ? 1 : 0;
}

// Only -1 and -2 from the font check become errors; any other value counts as 0.
int16_t ServiceFontResultCode(int32_t result) {
    if (result == -1) return kServiceFontMissingResult;
    if (result == -2) return kServiceFontTooSmallResult;
    return 0;
}

}  // namespace

// A frame that is not live or has no readable definition answers 0, the same as success; a6 left
// at 0 is what tells the caller. A result of 1 does not say whether the file or the storing
// failed.
int16_t UpdateFrameBarcode(const QuadrixArgs& args) {
    const auto* frame = args.Get<const UIDRef>(1);
    const auto* writeEps = args.Get<const uint8_t>(2);
    const auto* store = args.Get<const uint8_t>(3);
    const auto* data = args.Get<const char>(4);
    const auto* length = args.Get<const uint32_t>(5);
    auto* holds = args.Get<uint8_t>(6);
    auto* epsFile = args.Get<IDFile>(7);
    auto* version = args.Get<int32_t>(8);
    auto* sizeModeFive = args.Get<uint8_t>(9);
    // Cleared before the frame is checked, so that the early return below leaves both flags at 0.
    SetServiceFlag(holds, false);
    SetServiceFlag(sizeModeFive, false);

    BarcodeDefinition definition;
    if (!IsLiveServiceFrame(frame) || ReadFrameBarcodeDefinition(*frame, &definition, version) != 0) return 0;
    SetServiceFlag(holds, true);
    SetServiceFlag(sizeModeFive, definition.sizeMode == 5);

    // The data field holds 4,095 bytes and its NUL; a longer text is cut
    // before the character that does not fit whole.
    std::size_t n = 0;
    // Without both a4 and a5, n stays 0 and the data becomes empty; the stored text is not kept.
    if (data && length) {
        const std::string_view given(data, *length);
        // The limit of 4,095 keeps data[n] below within the field. If a two-byte character starts
        // at offset 4,094, only its first byte would fit, so n is 4,094.
        n = Utf8PrefixLength(given, kBarcodeDataSize - 1);
        std::memcpy(definition.data, given.data(), n);
    }
    definition.data[n] = '\0';

    int16_t result = 0;
    if (writeEps && *writeEps) {
        IDFile file;
        MakeBarcodeTempFile(&file, definition.symbology);
        // The EPS is drawn to the frame's square; the stored size stays the
        // user's.
        BarcodeDefinition sized = definition;
        if (sized.sizeMode == 0) ComputeEpsSymbolSize(*frame, sized);
        if (WriteBarcodeEps(sized, file) == 0) {
            if (epsFile) *epsFile = file;
        } else {
            result = 1;
        }
    }
    // Runs even when the EPS file could not be written, so the new data can be stored although the
    // result is 1.
    if (store && *store && StoreFrameBarcodeDefinition(*frame, definition) != 0) result = 1;
    return result;
}

// The count of deleted files is dropped, so the answer is 0 whether or not any went.
int16_t ClearTempFilesCommand(const QuadrixArgs&) {
    ClearBarcodeTempFiles();
    return 0;
}

int16_t EditFrameBarcode(const QuadrixArgs& args) {
    const UIDRef frame = ServiceFrameOrSelection(args);
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    // The frame is tested again because the selection may have given none. A frame that is not a
    // text frame opens no dialog, and the answer is still 0.
    if (IsLiveServiceFrame(&frame) && types && types->IsTextFrame(frame)) RunBarcodeDefinitionDialog(frame);
    return 0;
}

int16_t RemoveFrameBarcode(const QuadrixArgs& args) {
    // The sequence makes the removal one named undo step. If none could be begun, the removal
    // still runs.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence) sequence->SetName(TranslatedString(kRemoveQuadrixCmdSeqNameKey));
    RemoveFrameBarcodeDefinition(ServiceFrameOrSelection(args));
    if (sequence) CmdUtils::EndCommandSequence(sequence);
    return 0;
}

// A null frame, data or length answers -1, while a null flag counts as off. a7 is handed on as it
// came.
int16_t BuildTextBarcode(const QuadrixArgs& args) {
    const auto* frame = args.Get<const UIDRef>(1);
    const auto* data = args.Get<const char>(2);
    const auto* length = args.Get<const int32_t>(3);
    if (!frame || !data || !length) return -1;
    const auto flag = [&args](int k) {
        const auto* value = args.Get<const uint8_t>(k);
        return value && *value != 0;
    };
    TextBarcodeFlags flags;
    flags.encode = flag(4);
    flags.store = flag(5);
    flags.report = flag(6);
    // A negative length counts as 0; cast to size_t as it is, it would become a huge one.
    const PMString text =
        PMString::FromUTF8(std::string_view(data, static_cast<std::size_t>(std::max<int32_t>(*length, 0))), nullptr,
                           PMString::kNoTranslate);
    return static_cast<int16_t>(
        BuildTextBarcodeInFrame(text, nullptr, *frame, flags, args.Get<int16_t>(7), nullptr));
}

// Answers 1 for an empty text, so this command cannot be used to clear a frame.
int16_t SetFramePlainText(const QuadrixArgs& args) {
    const auto* frame = args.Get<const UIDRef>(1);
    const auto* text = args.Get<const PMString>(2);
    if (!text || text->IsEmpty() || !IsLiveServiceFrame(frame)) return 1;
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    const UIDRef story = utils ? utils->GetStoryOfFrame(*frame) : UIDRef::gNull;
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    if (!model) return 1;
    // Everything but the final paragraph end.
    const int32_t end = std::max<int32_t>(model->TotalLength() - 1, 0);
    const WideString wide(*text);
    if (const int32_t error = ReplaceStoryText(story, 0, end, wide)) return static_cast<int16_t>(error);
    // Counted in UTF-16 units, so a character beyond U+FFFF counts as two. The formatting has to
    // follow the replacement, because this range describes the new text.
    const auto length = static_cast<int32_t>(wide.UTF16().size());
    SetPointSizeAndLeading(story, 0, length, PMReal(12));
    ApplyDefaultFont(story, 0, length);
    return 0;
}

// Both values start at -1, so one that CheckBarcodeFont leaves unset is reported as a missing
// font, -6085. The findings go out through a2 and a3 only; the return value is 0 either way.
int16_t CheckBarcodeFontCommand(const QuadrixArgs& args) {
    int32_t font = -1, file = -1;
    CheckBarcodeFont(args.Get<const IDocument>(1), &font, &file);
    if (auto* out = args.Get<int16_t>(2)) *out = ServiceFontResultCode(font);
    if (auto* out = args.Get<int16_t>(3)) *out = ServiceFontResultCode(file);
    return 0;
}

// A null a1 is allowed: RunTemplateEditor turns it into empty data.
int16_t RunTemplateEditorCommand(const QuadrixArgs& args) {
    return RunTemplateEditor(args.Get<const PMString>(1));
}

// Unlike in UpdateFrameBarcode, a frame without a definition is an error here, -1, and a2 is then
// left as it was.
int16_t GetFrameBarcodeData(const QuadrixArgs& args) {
    const auto* frame = args.Get<const UIDRef>(1);
    auto* data = args.Get<PMString>(2);
    if (!IsLiveServiceFrame(frame) || !data) return -1;
    BarcodeDefinition definition;
    if (ReadFrameBarcodeDefinition(*frame, &definition) != 0) return -1;
    *data = PMString::FromUTF8(definition.data, nullptr, PMString::kNoTranslate);
    return 0;
}
