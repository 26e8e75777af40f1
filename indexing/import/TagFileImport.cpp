/*
 * Reads a tag-markup file, converts it to InDesign Tagged Text and puts the result into a range of
 * a story, either through the tagged-text import or as plain characters. ImportTagFile reads and
 * converts before it touches the story, so a failure there changes nothing in the document. The
 * story changes then run inside one AbortableSequence, which is kept on success and aborted on
 * failure. Both ways of inserting cut the range to its first character and then replace that
 * character; a start and length of -1 together mean the whole story.
 */
#include "import/TagFileImport.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>

#include "CAlert.h"
#include "IImportStream.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "MacRomanText.h"
#include "PersistUtils.h"
#include "SDKFileOpenChooser.h"
#include "WideString.h"
#include "system/AbortableSequence.h"
#include "system/AdoptedCommands.h"
#include "text/ScratchStoryImport.h"
#include "text/TagMarkup.h"
#include "text/TextStyles.h"

namespace {

constexpr char kWinHeader[] =
    "<ASCII-WIN>\r\n<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\r\n";

bool Holds(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

// Shows the alert and returns the failure value, so that a failing step can report and leave in
// one statement.
uint32_t Refuse(const char* key) {
    CAlert::ErrorAlert(PMString(key, PMString::kTranslateDuringCall));
    return 0xFFFFFFFFu;
}

// The file's bytes, or the key of the step that failed.
const char* ReadTagFile(const std::string& path, std::string& bytes) {
    if (path.empty() || path.size() > kTabulonMostTagFilePathBytes) return kTabulonTagsFileOpenErrorKey;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return kTabulonTagsFileOpenErrorKey;
    std::ifstream in(path, std::ios::binary);
    if (!in) return kTabulonTagsFileOpenErrorKey;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The converter takes its length as an int32_t, so a larger file is refused here, before any
    // memory is claimed for it.
    if (error || size > static_cast<std::uintmax_t>(INT32_MAX)) return kTabulonTagsFileLengthErrorKey;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return kTabulonTagsSourceMemoryErrorKey;
    }
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A short read counts as a failure, for example when the file has shrunk since its size was
    // taken. An empty file passes, with 0 bytes wanted and 0 read.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return kTabulonTagsFileReadErrorKey;
    return nullptr;
}

int32_t DeleteRange(ITextModel* story, int32_t start, int32_t length) {
    InterfacePtr<ITextModelCmds> cmds(story, IID_ITEXTMODELCMDS);
    return cmds ? RunAdoptedCommand(cmds->DeleteCmd(start, length)) : 1;
}

// Only the first character of a longer range stays before the import, so
// that the header finds the styles at the range.
int32_t KeepFirstCharacterOnly(ITextModel* story, int32_t start, int32_t length) {
    // With start 10 and length 5 this deletes the four characters from 11 on and leaves the one at
    // 10. A length of 0 or 1 deletes nothing.
    return length > 1 ? DeleteRange(story, start + 1, length - 1) : 0;
}

int32_t ImportStyled(ITextModel* story, std::string converted, int32_t start, int32_t length) {
    const int32_t total = story->TotalLength();
    // Both calls cover the story from 0 to its full length, not just the range, and they run
    // before the header is built, which reads its style names from the story afterwards.
    if (ApplyDefaultCharStyle(story, 0, total, nullptr) != 0 ||
        ApplyDefaultParagraphStyle(story, 0, total, nullptr) != 0)
        return 1;
    if (start == -1 && length == -1) {
        start = 0;
        // The last character is the closing return that InDesign keeps at the end of a story, so
        // it stays out of the range: a story of 50 characters gives start 0 and length 49.
        length = total - 1;
    }
    if (KeepFirstCharacterOnly(story, start, length) != 0) return 1;
    int16_t done = 0;
    // After the cut at most one character is left, so the length to replace is 1, or 0 for a plain
    // insertion point. Success needs both a zero result and the done flag.
    return ImportTextIntoRange(story, start, length != 0 ? 1 : 0, std::move(converted), 1, &done) == 0 && done ? 0
                                                                                                               : 1;
}

// The Tagged Text goes in as characters, for the user to see its codes;
// tag files are Mac text, as their Tagged Text header says.
int32_t InsertUnstyled(ITextModel* story, const std::string& converted, int32_t start, int32_t length) {
    if (start == -1 && length == -1) {
        start = 0;
        length = story->TotalLength() - 1;
    }
    if (KeepFirstCharacterOnly(story, start, length) != 0) return 1;
    InterfacePtr<ITextModelCmds> cmds(story, IID_ITEXTMODELCMDS);
    if (!cmds) return 1;
    const std::u16string text = DecodeMacRomanBytes(converted);
    return RunAdoptedCommand(cmds->ReplaceCmd(start, length != 0 ? 1 : 0, WideString(std::u16string_view(text))));
}

}  // namespace

void PrepareTaggedTextForRange(std::string& text, ITextModel* story, int32_t start) {
    if (Holds(text, "<ASCII-MAC>")) {
        // The start tag is 11 characters long, so its line must end at index 11. If the first line
        // feed is elsewhere or absent, one is put there; the minimum keeps the insertion inside
        // the text.
        if (text.find('\n') != 11) text.insert(std::min<std::size_t>(11, text.size()), "\n");
        text.append("\n");
        return;
    }
    if (Holds(text, "<ASCII-WIN>")) {
        if (text.find("\r\n") != 11) text.insert(std::min<std::size_t>(11, text.size()), "\r\n");
        text.append("\r\n");
        return;
    }
    std::string header = kWinHeader;
    // Text without a start tag gets a whole header. The paragraph style at the range is added only
    // if the text names none itself; "Body" is passed on by name, while "[No paragraph style]"
    // becomes an empty name.
    if (!Holds(text, "<ParaStyle:") && !Holds(text, "<pstyle:")) {
        const std::string para = ParaStyleNameAt(story, start).GetPlatformString();
        header += "<pstyle:" + (para == "[No paragraph style]" ? std::string() : para) + ">";
    }
    if (!Holds(text, "<CharStyle:") && !Holds(text, "<cstyle:")) {
        const std::string character = CharStyleNameAt(story, start).GetPlatformString();
        // Unlike the paragraph style, a missing character style adds no tag at all. When one is
        // added, a tag with an empty name at the end of the text closes it.
        if (!character.empty() && character != "[No character style]") {
            header += "<CharStyle:" + character + ">";
            text += "<CharStyle:>";
        }
    }
    text.insert(0, header);
    text.append("\r\n");
}

int16_t ImportTextIntoRange(ITextModel* story, int32_t start, int32_t length, std::string taggedText,
                            int32_t mode, int16_t* done) {
    // The flag is cleared before any check, so an early return cannot leave an old value that
    // reads as success.
    if (done) *done = 0;
    if (!story || mode != 1) return 1;
    PrepareTaggedTextForRange(taggedText, story, start);
    InterfacePtr<IImportProvider> provider(
        QueryImportProvider(FindImportProvider(PMString("InDesign Tagged Text", PMString::kNoTranslate))));
    std::unique_ptr<IImportStream> stream = NewMemoryImportStream(std::move(taggedText));
    int32_t moved = 0;
    if (ImportStreamOverRange(story, start, length, provider.get(), stream.get(), &moved) != 0) return 1;
    if (done) *done = 1;
    return 0;
}

uint32_t ImportTagFile(const UIDRef& storyRef, const std::string& path, int16_t styled, int32_t start,
                       int32_t length) {
    std::string markup;
    // A null result means the file was read; otherwise it is the key of the message to show.
    if (const char* failed = ReadTagFile(path, markup)) return Refuse(failed);
    std::string converted;
    try {
        ConvertTagMarkup(reinterpret_cast<const uint8_t*>(markup.data()), static_cast<int32_t>(markup.size()),
                         &converted, nullptr, 1);
    } catch (const std::bad_alloc&) {
        return Refuse(kTabulonTagsOutputMemoryErrorKey);
    }
    InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(storyRef));
    if (!story) return Refuse(kTabulonTagsImportErrorKey);
    AbortableSequence sequence(PMString(kTabulonImportTagsSequenceKey, PMString::kTranslateDuringCall));
    if (!sequence.Open()) return Refuse(kTabulonTagsImportErrorKey);
    const int32_t result = styled ? ImportStyled(story.get(), std::move(converted), start, length)
                                  : InsertUnstyled(story.get(), converted, start, length);
    if (result != 0) {
        // The styles and deletions made before the failure go with it.
        sequence.Abort();
        return Refuse(kTabulonTagsImportErrorKey);
    }
    sequence.Keep();
    return 0;
}

void ChooseAndImportTagFile(const UIDRef& story, int16_t styled, int32_t start, int32_t length) {
    SDKFileOpenChooser chooser;
    chooser.SetTitle(PMString("Choose a file:", PMString::kNoTranslate));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    // The result is not needed here, because ImportTagFile shows its own alert when it fails.
    ImportTagFile(story, chooser.GetIDFile().GetPath(), styled, start, length);
}
