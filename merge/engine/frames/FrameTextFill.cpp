// The text route of the frame pull: the value becomes the text of a text
// frame; an item that is neither a text nor a graphic frame becomes one.
#include <algorithm>
#include <cstring>
#include <string>

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "IBoolData.h"
#include "IRealNumberData.h"
#include "ITextAttributeUtils.h"
#include "PersistUtils.h"
#include "ICommand.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "GlobalErrorCode.h"
#include "core/prefs/AppPrefs.h"
#include "records/definitions/RecordDefinition.h"
#include "docops/import/RangeImport.h"
#include "docops/items/FrameTextEdits.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/ItemLists.h"
#include "docops/text/TextRanges.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "engine/frames/BarcodeTextFrame.h"
#include "engine/frames/FramePlacementSeam.h"
#include "fonts/BarcodeFontRange.h"
#include "reports/utilities/BarcodeFrames.h"
#include "records/sources/RecordEngine.h"
#include "engine/frames/Utf8CodePoints.h"
#include "engine/frames/VNCVPullFrameCallback.h"
#include "engine/walk/PriceAttributes.h"
#include "records/settings/MergeModuleMode.h"

namespace {

constexpr int16_t kTaggedImportFailed = 348;
constexpr int32_t kRuleActionSize = 2054;
constexpr int16_t kMaxRuleActions = 33;

int32_t ConvertToTextFrame(const UIDRef& item) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kConvertToTextFrameCmdBoss));
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(cmd);
}

void AppendCodePoint(std::u16string& text, uint32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        text.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        text.push_back(static_cast<char16_t>(cp));
    }
}

}  // namespace

int16_t VNCVPullFrameCallback::FillTextFrame() {
    // An emptied link (nodata 2) acts even when the engine handed out no
    // text for the empty field: it removes or marks the frame.
    if (!pullOn || !(hasValue || deleteFrame) || assetListActive || locked) return 0;
    textStart = textEnd = insertedLength = 0;
    if (!IsTextFrameItem() && ConvertToTextFrame(item) != 0) return 0;
    UIDRef storyRef;
    GetStoryOfFrame(&storyRef, item, 0, nullptr);
    InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(storyRef));
    if (!story) return 0;
    textEnd = story->TotalLength() - 1;
    if (textEnd > 0) RemoveTextAttribute(story, textStart, textEnd, {GetModeOwnerClassID()});
    // A price keeps the size, shift and tracking of the frame's first
    // character: they are read before its text is replaced.
    priceAttributes = PriceAttributes{};
    ReadPriceAttributes(story, 0, &priceAttributes);
    const bool barcodeFrame =
        AppPrefs().barcodeModulePresent && !deleteFrame && CheckBarcodeFrame(item, nullptr, nullptr) != 0;
    int16_t result = 0;
    if (barcodeFrame) {
        int16_t stopped = 0;
        FillBarcodeTextFrame(item, {value, valueLength, dataEncoding, recordMode, FramePlacement().outputTypeCode},
                             &stopped);
        if (stopped) SetStop();
        textEnd = story->TotalLength() - 1;
    } else {
        result = WriteFrameText(story);
    }
    // The bar-code keyword's symbol text, from its second character on.
    if (result == 0 && barcodeSymbolFont && !barcodeFrame && item.ExistsInDB())
        ApplyFontToTextRange(story, textStart + 1, insertedLength - 1);
    if (result == 0 && styleRecord && !deleteFrame && insertedLength > 0 && priceAttributes.pointSize > 0 &&
        item.ExistsInDB()) {
        ApplyPriceAttributes(story, textStart, insertedLength, priceAttributes);
    }
    if (result == 0 && EngineStatus == 0 && item.ExistsInDB()) RunRuleActions(story);
    return result;
}

void VNCVPullFrameCallback::RunRuleActions(ITextModel* story) {
    if (!ruleActions) return;
    int16_t count = 0;
    std::memcpy(&count, ruleActions, sizeof count);
    count = std::clamp<int16_t>(count, 0, kMaxRuleActions);
    for (int16_t i = 0; i < count; ++i) {
        uint8_t* action = ruleActions + 2 + i * kRuleActionSize;
        int16_t code = 0;
        std::memcpy(&code, action, sizeof code);
        int16_t answer = 0;
        switch (code) {
            case 10: answer = RunRuleLineFeedAction(story, textStart, textEnd, action + 4, recordIndex, link.rule); break;
            case 11: answer = RunRuleVerticalTabAction(story, textStart, textEnd, action + 4, recordIndex, link.rule); break;
            case 33: answer = RunRuleExclamationAction(story, textStart, textEnd, action + 4, recordIndex, link.rule); break;
            default: continue;
        }
        if (answer != 0) SetStop();
    }
}

int16_t VNCVPullFrameCallback::WriteFrameText(ITextModel* story) {
    if (deleteFrame) {
        int16_t answer = 0;
        if (AskMissingLink(&answer) == 0 || answer == 2) {
            DeleteItem(item);
        } else if (answer == 3) {
            PMString text("0x1B9B00kVNCVLinkDeletedStringKey");
            text.Translate();
            if (AppPrefs().barcodeModulePresent && CheckBarcodeFrame(item, nullptr, nullptr) != 0) {
                // A bar-code frame says it as its symbol, in the frame's own text.
                ClearDataTagAttrInStory(item);
                CreateQuadrixBarcodeFromText(&item, text);
            } else {
                ReplaceFrameText(item, text);
                insertedLength = text.CharCount();
            }
        }
        return 0;
    }
    PMString text;
    if (dataEncoding == 1 && !valueIsBarcodeData) {
        // Field values are outside input: decoded within their length only.
        DecodeUtf8CodePoints(value, valueLength, &codePoints);
        std::u16string units;
        units.reserve(codePoints.size());
        for (uint32_t cp : codePoints) AppendCodePoint(units, cp);
        text = PMString(std::u16string_view(units), PMString::kNoTranslate);
    } else if (value) {
        text.SetPlatformString(std::string_view(reinterpret_cast<const char*>(value), valueLength));
    }
    const int16_t importCode = extractionRecord ? extractionRecord->importFilter : 0;
    if (importCode != 0) {
        int32_t at = textStart;
        int16_t imported = 0;
        int32_t importedLength = 0;
        int32_t modeUsed = 0;
        if (ImportTaggedTextIntoRange(story, &at, textEnd - textStart, text, &imported, &importedLength, importCode,
                                      &modeUsed) != 0) {
            if (GetGlobalErrorCode() == 2) {  // the user cancelled the import
                ClearGlobalErrorCode();
                SetStop();
                return 0;
            }
            return kTaggedImportFailed;
        }
        if (imported && importedLength > 0) {
            // A Tagged Text import ends with the paragraph return its header
            // line added. Chosen by content, the text keeps its own header and
            // gets none: only a return there goes, never the value's last
            // character.
            const int32_t last = at + importedLength - 1;
            if (importCode == 1 || (importCode == 4 && modeUsed == 1 && story->GetChar(last) == u'\r')) {
                DeleteTextRange(story, last, 1);
                --importedLength;
            }
            insertedLength = importedLength;
            return 0;
        }
    }
    ReplaceFrameText(item, text);
    insertedLength = text.CharCount();
    return 0;
}
