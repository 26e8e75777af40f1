// The steps of the text pull that change the document: capturing a link's
// old text, replacing it (plain, imported, or from an article file),
// removing an emptied link, and the report entry.
#include <algorithm>
#include <cstring>

#include "CreateObject.h"
#include "GlobalErrorCode.h"
#include "IBoolData.h"
#include "IDataTagTextAttr.h"
#include "IRealNumberData.h"
#include "ITextAttributeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/items/ItemGeometry.h"
#include "docops/import/LinkedTextFile.h"
#include "docops/import/RangeImport.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/text/TextRanges.h"
#include "engine/walk/MissingLinkAction.h"
#include "engine/walk/PriceAttributes.h"
#include "engine/text/PullSeams.h"
#include "engine/text/VNCVPullStoryCallback.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"
#include "records/definitions/RecordDefinition.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/TessaryLinkData.h"
#include "reports/placeholders/DataPlaceholders.h"

namespace {

constexpr int16_t kImportFailed = 348;

// The value bytes as text: single-byte text unless the data is UTF-8 and
// no bar-code symbol text.
PMString ValueText(const uint8_t* value, int32_t length, bool utf8) {
    PMString text;
    // A null value gives empty text, whatever length says.
    const std::string_view bytes(reinterpret_cast<const char*>(value), value ? static_cast<std::size_t>(length) : 0);
    if (utf8)
        text.SetUTF8String(bytes);
    else
        text.SetPlatformString(bytes);
    // Keeps the host from treating record data as a string key to be translated.
    text.SetTranslatable(false);
    return text;
}

// Deletes [index + 1, index + length) and replaces the first character by
// `text`, so that the new text takes the first character's formatting.
int32_t ReplaceKeepingFirstFormat(ITextModel* story, int32_t index, int32_t length, const PMString& text,
                                  int16_t guard) {
    // With no old character to take formatting from, the text is simply inserted at the index.
    if (length <= 0) {
        int32_t at = index;
        return InsertTextWithAttrs(story, &at, text);
    }
    // The tail goes first, so the first character keeps its index and formatting until it is
    // replaced. For index 10 and length 5, characters 11 to 14 are deleted and then character 10
    // is replaced. If the deletion fails, the replacement is not tried.
    if (length >= 2) {
        if (const int32_t error = DeleteTextRange(story, index + 1, length - 1)) return error;
    }
    return ReplaceTextRangeWithAttrs(story, index, 1, text, guard);
}

}  // namespace

// Starts from the values already held, so a second reading overrides the first just where the free
// function writes a field. The leading :: is needed because this method hides the function of the
// same name.
void VNCVPullStoryCallback::ReadPriceAttributes(ITextModel* story, int32_t index) {
    PriceAttributes read{pricePointSize, priceBaseline, priceTracking};
    ::ReadPriceAttributes(story, index, &read);
    pricePointSize = read.pointSize;
    priceBaseline = read.baselineShift;
    priceTracking = read.tracking;
}

// Has to run before ReplaceLinkText, which applies the price attributes read here and leaves the
// old text to be compared in the report.
int16_t VNCVPullStoryCallback::CaptureOldLinkText(ITextModel* story) {
    pricePointSize = priceBaseline = priceTracking = 0;
    // Text already in oldText is kept. linkEndsThread is taken off the length here, as in the
    // other steps, so that the thread's closing character is not treated as link text.
    if ((HasReport() || priceStyle) && oldText.IsEmpty())
        story->CopyRange(linkStart, linkLength - linkEndsThread, &oldText);
    if (priceStyle) {
        // What the price's first digit or radix carries wins over the link's
        // start; a price that begins with one is read there once.
        int32_t at = 0;
        while (at < oldText.Length()) {
            const char16_t c = oldText[at];
            if ((c >= u'0' && c <= u'9') || c == u'.' || c == u',') break;
            ++at;
        }
        // The later reading wins. For "$ 12.99" the link's start is read and then the digit at
        // offset 2; for "12.99", or for text without digit or radix, the start is read alone.
        ReadPriceAttributes(story, linkStart);
        if (at != 0 && at < oldText.Length()) ReadPriceAttributes(story, linkStart + at);
    }
    return 0;
}

// Asks what to do with the link, then keeps its text, puts a notice in its place or deletes it. It
// returns 0 even when an edit fails, but then leaves before ChangeLinkLength, so the length is not
// adjusted for an edit that did not finish.
int16_t VNCVPullStoryCallback::RemoveLinkText(ITextModel* story, int32_t replaceLength) {
    int16_t answer = kMissingLinkRemove;
    UIDRef frame = linkFrame;
    PStr255 pageName{};
    GetItemPageInfo(&frame, nullptr, nullptr, pageName, nullptr, 0, 0, 0, nullptr);
    // A zero return means that no answer was given, and removal applies.
    if (AskMissingLinkAction(&answer, extraction ? extraction->name : nullptr, pageName) == 0)
        answer = kMissingLinkRemove;
    if (answer == kMissingLinkKeep) return 0;
    if (answer == kMissingLinkReplace) {
        const PMString text("0x1B9B00kVNCVLinkDeletedStringKey", PMString::kTranslateDuringCall);
        // The notice is translated once, then marked as final text, so that the length counted
        // below is that of the characters inserted.
        PMString shown(text);
        shown.SetTranslatable(false);
        if (ReplaceKeepingFirstFormat(story, linkStart, replaceLength, shown, 0) != 0) return 0;
        ChangeLinkLength(static_cast<int32_t>(shown.UTF16().size()) - replaceLength);
        return 0;
    }
    if (replaceLength > 0) {
        // The attribute has to come off while the range still exists.
        if (RemoveTextAttribute(story, linkStart, replaceLength, {GetModeOwnerClassID()}) != 0) return 0;
        if (DeleteTextRange(story, linkStart, replaceLength) != 0) return 0;
    }
    if (deleteLineMode != 0) {
        int32_t lineStart = 0, lineLength = 0, paraStart = 0, paraLength = 0;
        // Looked up after the deletion, so the line start matches the shortened text. The line
        // itself is deleted later by DeleteEmptiedLines, when its other links have been handled.
        if (FindTextLinkRange(story, linkStart, &lineStart, &lineLength, &paraStart, &paraLength) == 0) {
            // Several links removed in a row from one line share an entry. If the first has mode 1
            // and the second mode 2, the entry ends with deleteAlways set, and the line goes even
            // if other text remains on it.
            if (linesToDelete.empty() || linesToDelete.back().index != lineStart) {
                if (linesToDelete.size() == linesToDelete.capacity())
                    linesToDelete.reserve(linesToDelete.capacity() + linesToDelete.capacity() / 2);
                linesToDelete.push_back({lineStart, 0});
            }
            linesToDelete.back().deleteAlways |= deleteLineMode == 2 ? 1 : 0;
        }
    }
    ChangeLinkLength(-replaceLength);
    return 0;
}

// Has three outcomes besides success: a cancel returns 0 and sets the stop word, another error
// returns kImportFailed, and an import that produced nothing returns 0 with imported false, which
// lets the caller insert the text plainly.
int16_t VNCVPullStoryCallback::ImportLinkText(ITextModel* story, int32_t replaceLength, PMString text,
                                              int16_t importCode, bool isArticle, bool* imported) {
    *imported = false;
    int32_t index = linkStart, importedLength = 0, modeUsed = 0;
    int16_t done = 0;
    // Cleared first, so that a code left from earlier work is not taken for a cancel of this
    // import.
    ClearGlobalErrorCode();
    if (ImportTaggedTextIntoRange(story, &index, replaceLength, text, &done, &importedLength, importCode,
                                  &modeUsed) != 0) {
        if (GetGlobalErrorCode() == kCancel) {
            ClearGlobalErrorCode();
            if (stopWord) *stopWord |= 1;
            return 0;
        }
        ClearGlobalErrorCode();
        return kImportFailed;
    }
    if (!done || importedLength <= 0) return 0;
    *imported = true;
    // The tagged-text path ends what it imports with a paragraph return.
    const bool taggedPath = importCode == 1 || (importCode == 4 && modeUsed == 1);
    // For an import of 20 characters, the one at linkStart + 19 is checked and the length becomes
    // 19. An article keeps its final return.
    if (taggedPath && !isArticle && IsLineBreak(story->GetChar(linkStart + importedLength - 1)) &&
        DeleteTextRange(story, linkStart + importedLength - 1, 1) == 0)
        --importedLength;
    // Done after the return is gone, so that the tag covers just the characters that stay.
    ReapplyLinkTag(story, linkStart, importedLength);
    if (!assetListActive) {
        ChangeLinkLength(importedLength - replaceLength);
        replacing = 0;
    }
    return 0;
}

// replacing is set here and cleared only once new text is in the story. After a removal, a failure
// or a pull that changes nothing it stays set, and ApplyPriceStyle and FormatPriceParts then leave
// the link alone.
int16_t VNCVPullStoryCallback::ReplaceLinkText(ITextModel* story) {
    replacing = 1;
    const int32_t replaceLength = linkLength - linkEndsThread;
    const bool replaceAllowed = pullOn && !keepText;
    if (assetListActive && hasValue && extraction && extraction->isafile && recordMode != 3) {
        // Collecting assets: the article is only located, without a prompt,
        // so that the asset list names its file; the text stays.
        int16_t noPrompt = 0, abort = 0;
        PMString unread;
        LoadLinkedTextFile(ValueText(value, valueLength, dataEncoding == 1), ::GetDataBase(story),
                           dataEncoding == 1 ? 1 : 0, 1, recordDefinition, sourceLabel, &noPrompt, nullptr, nullptr,
                           &abort, &unread, &assetIndex);
    }
    // A removal takes precedence over a value that is also present.
    if (replaceAllowed && removeLink && !assetListActive) {
        RemoveLinkText(story, replaceLength);
    } else if (replaceAllowed && hasValue && !assetListActive) {
        const bool utf8 = dataEncoding == 1 && !valueIsBarcodeData;
        PMString text = ValueText(value, valueLength, utf8);
        // Applied to the old text on purpose before it is replaced: the plain replacement inherits
        // the first character's formatting, and so the price's size, baseline and tracking.
        if (priceStyle && pricePointSize > 0 && replaceLength > 0) {
            ApplyPriceAttributes(story, linkStart, replaceLength, {pricePointSize, priceBaseline, priceTracking});
        }
        int16_t importCode = extraction ? extraction->importFilter : 0;
        bool isArticle = false;
        if (extraction && extraction->isafile && recordMode != 3) {
            // The value names a text file; its content goes in instead.
            isArticle = true;
            int16_t abort = 0;
            PMString loaded;
            const int16_t missing =
                LoadLinkedTextFile(text, ::GetDataBase(story), dataEncoding == 1 ? 1 : 0, 0, recordDefinition,
                                   sourceLabel, keepPromptingArticles, nullptr, nullptr, &abort, &loaded);
            if (abort && stopWord) *stopWord |= 1;
            // Leaves before the story is touched, so a missing article or a stop keeps the old
            // text in place.
            if (missing != 0 || (stopWord && *stopWord)) return 0;
            // The article's own placeholders; one that cannot be filled stays as written.
            ExpandDataPlaceholders(loaded, recordIndex, 1, nullptr, nullptr);
            text = loaded;
            text.SetTranslatable(false);
            // Kept separately because text now holds the article's content and no longer its name.
            articlePath = ValueText(value, valueLength, dataEncoding == 1);
            importCode = extraction->articleImportFilter;
        }
        bool imported = false;
        if (importCode != 0 && valueStatus == 0) {
            if (const int16_t error = ImportLinkText(story, replaceLength, text, importCode, isArticle, &imported))
                return error;
            // After a cancel the plain replacement below must not run in place of the import.
            if (stopWord && *stopWord && !imported) return 0;
        }
        if (!imported) {
            if (ReplaceKeepingFirstFormat(story, linkStart, replaceLength, text, valueIsBarcode) != 0) return 0;
            ChangeLinkLength(static_cast<int32_t>(text.UTF16().size()) - replaceLength);
            replacing = 0;
        }
    }
    // Read back from the story, so that it shows what an import filter really produced.
    // ApplyPriceStyle edits this copy alongside the story, so the two must match.
    if (HasReport() || priceStyle) {
        newText.Clear();
        story->CopyRange(linkStart, linkLength - linkEndsThread, &newText);
    }
    return 0;
}

// The asset use is recorded even without a report, and an error there prevents the report entry.
int16_t VNCVPullStoryCallback::AddLinkReportEntry() {
    if (const int16_t error = PullSeams().addAssetUse(extraction, value, valueLength,
                                                      recordDefinition ? recordDefinition->dataType : 0, assetIndex))
        return error;
    if (!HasReport()) return 0;
    TextReportEntry entry;
    entry.recordSource = recordSource;
    // 2 stands for a removed link, 1 for changed text and 0 for equal text; removeLink decides
    // without comparing the texts.
    entry.changeKind = removeLink ? 2 : (oldText == newText ? 0 : 1);
    entry.oldText = PMString(oldText);
    entry.newText = PMString(newText);
    entry.valueStatus = valueStatus;
    entry.reportTag = &reportTag;
    PStr255 pageName{};
    GetItemReportPageName(linkFrame, pageName);
    entry.pageName = pageName;
    entry.pullOn = pullOn;
    entry.keepText = keepText;
    entry.associated = associated;
    entry.linkStart = linkStart;
    entry.frame = linkFrame;
    GetTessaryLinkData(linkFrame, &entry.itemGroups);
    entry.link = &link;
    entry.value = value;
    entry.valueLength = valueLength;
    entry.valueUtf8 = dataEncoding;
    entry.keyCaseSensitive = recordDefinition ? recordDefinition->useKeyfieldCase : 0;
    const int16_t result = PullSeams().addTextReportEntry(entry);
    // The handle belongs to this method and is released after the entry has been handed over,
    // whether or not that succeeded.
    if (entry.itemGroups) DisposeHandle(entry.itemGroups);
    return result;
}

