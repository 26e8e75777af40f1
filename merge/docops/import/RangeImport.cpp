/*
 * Replaces a story range with imported text by wrapping the bytes in a memory stream and running a
 * host import provider over it. ImportTaggedTextIntoRange picks the encoding and
 * ImportBytesIntoRange the provider; the work then ends in ImportWithProvider. Tag markup takes a
 * longer way: ImportKvt converts it, and ImportKvtMarkupIntoRange sends it back through
 * ImportBytesIntoRange as Tagged Text. The text option and the saved import preferences are shared
 * state outside the story, so whoever switches them must switch them back.
 */
#include "docops/import/RangeImport.h"

#include <array>
#include <cstdio>
#include <memory>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IAttributeStrand.h"
#include "IBoolData.h"
#include "IDocument.h"
#include "IImportProvider.h"
#include "ISession.h"
#include "IStyleNameTable.h"
#include "ITextImportPrefs.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "SessionWorkspace.h"
#include "core/AlertSeam.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/import/TextImportFilters.h"
#include "text/ScratchStoryImport.h"
#include "text/TagMarkup.h"
#include "docops/text/TaggedTextHeader.h"
#include "docops/text/TextRanges.h"
#include "system/AbortableSequence.h"
#include "system/AdoptedCommands.h"

TaggedTextPreviewProc TaggedTextPreviewHook = nullptr;

namespace {

// The document is the object at the database's root UID; a null database gives a null pointer,
// which callers test.
InterfacePtr<IDocument> DocumentOf(IDataBase* db) {
    if (!db) return InterfacePtr<IDocument>();
    return InterfacePtr<IDocument>(InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())));
}

// Tagged Text goes to its filter as Windows text (the header the merge
// adds says "<ASCII-WIN>"): a character Windows lacks becomes the markup's
// character escape, so that no letter of the record text is lost on its way
// into the story.
std::string WindowsTaggedTextBytes(const PMString& text) {
    // Entry i is the character for byte 0x80 + i. The right single quote 0x2019 is entry 18, so it
    // is written as byte 0x92. The order of the entries is therefore the mapping itself.
    static constexpr char16_t kWindowsHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    const std::u16string units = WideString(text).UTF16();
    std::string out;
    // An eighth is added as room for escapes; the string still grows if there are more of them.
    out.reserve(units.size() + units.size() / 8);
    for (const char16_t u : units) {
        int windows = -1;
        // These two ranges have the same value in Windows text as in Unicode; the table is
        // searched only for what is left.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) windows = u;
        for (int i = 0; i < 32 && windows < 0; ++i)
            if (kWindowsHigh[i] == u) windows = 0x80 + i;
        if (windows >= 0) {
            out.push_back(static_cast<char>(windows));
        } else {
            // An escape takes 8 characters and a terminator: 0x0416, a Cyrillic letter, becomes
            // <0x0416>.
            char escape[16];
            std::snprintf(escape, sizeof escape, "<0x%04X>", static_cast<unsigned>(u));
            out += escape;
        }
    }
    return out;
}

// Imports the stream with `provider` over [index, index + length), the
// host's import preferences switched for the import when asked.
int16_t ImportWithProvider(ITextModel* story, int32_t index, int32_t length, IImportProvider* provider,
                           IImportStream* stream, int16_t* imported, int32_t* importedLength, bool switchPrefs) {
    // The outputs are written only after a successful import, so on failure they keep the values
    // the caller set beforehand.
    IDataBase* db = story ? ::GetDataBase(story) : nullptr;
    if (!db) return 1;
    if (switchPrefs) SaveTextImportPrefs(db);
    int32_t moved = 0;
    const int16_t result = ImportStreamOverRange(story, index, length, provider, stream, &moved);
    // Restored before the result is looked at, so a failed import does not leave the host's
    // preferences switched.
    if (switchPrefs) RestoreTextImportPrefs();
    if (result != 0) return 1;
    if (imported) *imported = 1;
    if (importedLength) *importedLength = moved;
    return 0;
}

// The provider for mode 4: the first that can import all of the stream,
// else the first that can import part of it; -1 for none.
int32_t ChooseProvider(IImportStream* stream) {
    // A full match wins over an earlier partial one: answers 1, 0, 2 choose provider 2, while 1,
    // 0, 1 choose provider 0.
    int32_t partly = -1;
    const int32_t count = CountImportProviders();
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IImportProvider> provider(QueryImportProvider(i));
        if (!provider) continue;
        const int32_t answer = provider->CanImportThisStream(stream);
        // Probing may read from the stream, so it goes back to the start for the next provider,
        // and for the import that later uses the same stream.
        stream->Rewind();
        if (answer == 2) return i;
        if (answer == 1 && partly < 0) partly = i;
    }
    return partly;
}

// The overrides of the run at `index` on one strand, without `cleared`.
AttributeBossList OverridesAt(ITextModel* story, int32_t index, ClassID strandClass,
                              std::initializer_list<ClassID> cleared) {
    AttributeBossList list;
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(story->QueryStrand(strandClass, IID_IATTRIBUTESTRAND)));
    // An empty list also stands for a missing strand or run, and the caller then applies nothing.
    if (!strand || !strand->GetRunAttributes(index, &list, nullptr)) return AttributeBossList();
    // Attributes taken out here are not applied again later, so they cannot override what the
    // converted tags set.
    for (const ClassID c : cleared) list.ClearOverride(c);
    return list;
}

int16_t ImportKvt(ITextModel* story, int32_t index, int32_t length, const std::string& bytes, int16_t* imported,
                  int32_t* importedLength) {
    std::string converted;
    ConvertTagMarkup(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()), &converted,
                     nullptr, 0);
    // The formatting at the insertion point, without what the converted
    // tags decide.
    const AttributeBossList chars = OverridesAt(
        story, index, kCharAttrStrandBoss,
        {kTextAttrSuperscriptBoss, kTextAttrAlignmentBoss, kTextAttrFontFamilyBoss, kTextAttrFontStyleBoss,
         kTextAttrPointSizeBoss, kTextAttrFillColorBoss});
    const AttributeBossList paras = OverridesAt(story, index, kParaAttrStrandBoss,
                                                {kTextAttrAlignmentBoss, kTextAttrFontFamilyBoss,
                                                 kTextAttrFontStyleBoss, kTextAttrPointSizeBoss,
                                                 kTextAttrFillColorBoss});
    int32_t count = 0;
    // Both override lists have to be read before this call, because it replaces the text they are
    // read from. It comes back into ImportBytesIntoRange with the Tagged Text mode, not the markup
    // mode, so the two do not recurse further.
    const int16_t result =
        ImportKvtMarkupIntoRange(story, reinterpret_cast<const uint8_t*>(converted.data()),
                                 static_cast<int32_t>(converted.size()), index, length, &count, 0);
    if (result != 0) return result;
    if (imported) *imported = 1;
    if (importedLength) *importedLength = count;
    // The count no longer includes the line end the header builder added, so the overrides cover
    // just the imported characters.
    if (count > 0) {
        if (!chars.IsEmpty()) ApplyTextAttributes(story, index, count, chars);
        if (!paras.IsEmpty()) ApplyTextAttributes(story, index, count, paras);
    }
    return 0;
}

}  // namespace

int16_t ImportBytesIntoRange(ITextModel* story, int32_t* indexInOut, int32_t length, std::string bytes,
                             int16_t* imported, int32_t* importedLength, int32_t mode, int32_t* modeUsed) {
    // The outputs get their failure values first, so every early return leaves them defined. In
    // mode 4 `modeUsed` stays 4 when no provider accepts the stream.
    if (imported) *imported = 0;
    if (importedLength) *importedLength = 0;
    if (modeUsed) *modeUsed = mode;
    if (!story || !indexInOut) return 1;
    // The index is only read; the caller's value is not moved past the imported text.
    const int32_t index = *indexInOut;

    if (mode == kImportModeAny) {
        std::unique_ptr<IImportStream> stream = NewMemoryImportStream(std::move(bytes));
        const int32_t chosen = ChooseProvider(stream.get());
        if (chosen < 0) return 1;
        if (modeUsed)
            *modeUsed = chosen == RtfImportFilterIndex() ? 2 : chosen == TaggedTextImportFilterIndex() ? 1 : -1;
        InterfacePtr<IImportProvider> provider(QueryImportProvider(chosen));
        // The content chose the provider: the preferences stay as they are.
        return ImportWithProvider(story, index, length, provider.get(), stream.get(), imported, importedLength,
                                  false);
    }
    // Markup leaves before the header is added, as it must be converted first; the header follows
    // when it returns as Tagged Text.
    if (mode == kImportModeKvt) return ImportKvt(story, index, length, bytes, imported, importedLength);

    // Plain text is the fallback for each mode value not handled above or below.
    int32_t filter = TextImportFilterIndex();
    if (mode == kImportModeTagged) {
        // The header must be in place before the preview hook runs, because the hook gets the
        // whole text and may change it. The stream is made after that, so it carries the changed
        // bytes.
        AddTaggedTextHeader(&bytes, story, index, 0);
        if (AppPrefs().taggedTextOption == 1 && TaggedTextPreviewHook && !MergeQuestionsSkipped())
            TaggedTextPreviewHook(&bytes);
        filter = TaggedTextImportFilterIndex();
    } else if (mode == kImportModeRtf) {
        filter = RtfImportFilterIndex();
    }
    std::unique_ptr<IImportStream> stream = NewMemoryImportStream(std::move(bytes));
    InterfacePtr<IImportProvider> provider(QueryImportProvider(filter));
    return ImportWithProvider(story, index, length, provider.get(), stream.get(), imported, importedLength, true);
}

int16_t ImportTaggedTextIntoRange(ITextModel* story, int32_t* index, int32_t length, const PMString& text,
                                  int16_t* imported, int32_t* importedLength, int32_t mode, int32_t* modeUsed) {
    // Plain text goes as UTF-8, which the text filter reads first, so that
    // no character is lost to the platform encoding.
    const bool plain = mode < kImportModeTagged || mode > kImportModeAny;
    if (plain)
        return ImportBytesIntoRange(story, index, length, text.GetUTF8String(), imported, importedLength, mode,
                                    modeUsed);
    // Tagged Text as Windows text with escapes, unless it says it is Mac
    // text; content of another kind goes in the platform encoding.
    const std::string utf8 = text.GetUTF8String();
    // The Mac marker counts anywhere in the text and rules out the Windows conversion. The Windows
    // marker counts only as the first 11 characters, and matters for modes other than 1:
    // auto-detected text that starts with it is converted with escapes too.
    const bool mac = utf8.find("<ASCII-MAC>") != std::string::npos;
    const bool windowsTagged = !mac && (mode == kImportModeTagged || utf8.compare(0, 11, "<ASCII-WIN>") == 0);
    return ImportBytesIntoRange(story, index, length,
                                windowsTagged ? WindowsTaggedTextBytes(text) : text.GetPlatformString(), imported,
                                importedLength, mode, modeUsed);
}

int16_t ImportTextAutoDetect(ITextModel* story, int32_t index, int32_t length, const PMString& text,
                             int16_t* imported, int32_t* importedLength, int32_t* modeUsed) {
    // `index` is this function's own copy, so its address can be passed on without affecting the
    // caller.
    return ImportTaggedTextIntoRange(story, &index, length, text, imported, importedLength, kImportModeAny,
                                     modeUsed);
}

int16_t ImportKvtMarkupIntoRange(ITextModel* story, const uint8_t* markup, int32_t markupLength, int32_t index,
                                 int32_t length, int32_t* importedLength, int16_t resetStyles) {
    if (importedLength) *importedLength = 0;
    if (!story) return 1;
    // Every return before Keep leaves the sequence unkept, which undoes the style reset and the
    // deletion together with the import.
    AbortableSequence change;
    if (!change.Open()) return 1;
    if (resetStyles) {
        ApplyDefaultCharStyle(story, 0, story->TotalLength(), nullptr);
        ApplyDefaultParagraphStyle(story, 0, story->TotalLength(), nullptr);
    }
    // The last position is left out so that the story's final mark survives: a story of 11
    // characters gives a range of 10.
    if (index == 0 && length == 0) length = story->TotalLength() - 1;
    // The range's first character stays until the import replaces it, so
    // that the header takes its formatting.
    if (length > 1 && DeleteTextRange(story, index + 1, length - 1) != 0) return 1;
    std::string bytes;
    // Null or empty markup leaves `bytes` empty, and the import then runs with the header alone.
    if (markup && markupLength > 0) bytes.assign(reinterpret_cast<const char*>(markup), static_cast<std::size_t>(markupLength));
    int16_t imported = 0;
    int32_t count = 0;
    int32_t at = index;
    // Just one old character is left to replace. For index 5 and length 4, positions 6 to 8 are
    // already deleted and the import covers position 5; an empty range stays a plain insertion.
    const int16_t result =
        ImportBytesIntoRange(story, &at, length != 0 ? 1 : 0, std::move(bytes), &imported, &count, kImportModeTagged,
                             nullptr);
    if (result != 0) return result;  // rolled back: the story is as it was
    if (imported && count != 0) {
        // The line end the header builder appended.
        --count;
        // With 8 characters reported, the count becomes 7 and the character at index + 7, the
        // added line end, is deleted.
        DeleteTextRange(story, index + count, 1);
    }
    if (importedLength) *importedLength = count;
    // From here the changes stay; it must remain the last step that follows a successful import.
    change.Keep();
    return 0;
}

int32_t ReplaceTextRangeWithAttrs(ITextModel* story, int32_t index, int32_t length, const PMString& text,
                                  int16_t guardOption) {
    InterfacePtr<ITextModelCmds> cmds(story, IID_ITEXTMODELCMDS);
    if (!cmds) return 1;
    IDataBase* db = ::GetDataBase(story);
    // The option is remembered as on only if it was on, so a document that had it off is not
    // switched on at the end.
    const bool guard = guardOption && GetDocumentTextOption(db);
    if (guard) SetDocumentTextOption(db, false);
    // A range that reaches the story's end is cut by one: in a story of 10, index 6 and length 4
    // become length 3, and the final mark at position 9 stays.
    if (index + length == story->TotalLength()) --length;
    const int32_t result = RunAdoptedCommand(cmds->ReplaceCmd(index, length, WideString(text)));
    // Runs whatever the replace returned, so a failure does not leave the option off.
    if (guard) SetDocumentTextOption(db, true);
    return result;
}

bool GetDocumentTextOption(IDataBase* document) {
    InterfacePtr<IDocument> doc = DocumentOf(document);
    // The option sits on the document's workspace, not on the document; a missing document,
    // workspace interface or option reads as off.
    InterfacePtr<IBoolData> option(doc ? InstantiateAs<IBoolData>(doc->GetDocWorkSpace(), IID_IDOCTEXTOPTION)
                                       : nullptr);
    return option && option->Get();
}

namespace {
// The values SaveTextImportPrefs found, until RestoreTextImportPrefs.
struct SavedImportPrefs {
    // True between a Save that reached the preferences and the next Restore.
    bool kept = false;
    int16_t first = 0;
    int16_t second = 0;
} gSavedImportPrefs;
}  // namespace

void SaveTextImportPrefs(IDataBase* document) {
    InterfacePtr<ITextImportPrefs> prefs(InstantiateAs<ITextImportPrefs>(GetSessionWorkspace()));
    if (!prefs) return;
    // There is one slot only, so Save and Restore must come in pairs and not nest: a second Save
    // would keep the switched values in place of the original ones.
    gSavedImportPrefs = {true, prefs->GetFirst(), prefs->GetSecond()};
    prefs->Set(GetDocumentTextOption(document) ? 1 : 0, 0);
}

void RestoreTextImportPrefs() {
    if (!gSavedImportPrefs.kept) return;
    // Cleared before the preferences are fetched, so the kept values are used up even if they
    // cannot be written back.
    gSavedImportPrefs.kept = false;
    InterfacePtr<ITextImportPrefs> prefs(InstantiateAs<ITextImportPrefs>(GetSessionWorkspace()));
    if (prefs) prefs->Set(gSavedImportPrefs.first, gSavedImportPrefs.second);
}

int32_t SetDocumentTextOption(IDataBase* document, bool on) {
    if (!document) return 1;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetDocTextOptionCmdBoss));
    InterfacePtr<IBoolData> value(cmd, IID_IBOOLDATA);
    if (!cmd || !value) return 1;
    value->Set(on);
    cmd->SetItemList(UIDList(UIDRef(document, document->GetRootUID())));
    // `forget` gives up this pointer's reference, and RunAdoptedCommand takes the command over;
    // `cmd` must not be used after it.
    return RunAdoptedCommand(cmd.forget());
}
