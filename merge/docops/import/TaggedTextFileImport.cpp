/*
 * Reads a tagged text file into one buffer through a replaceable table of file and memory calls,
 * converts it, and puts the result into a story by one of two routes. ImportKvtTaggedTextFile runs
 * in a fixed order: open, measure, allocate, read, map through the translation table, convert,
 * insert. The story is first touched after the file steps and the conversion have succeeded, so a
 * failed open or read leaves its text as it was. ChooseAndImportTaggedText puts the file dialog in
 * front and drops the result code.
 */
#include "docops/import/TaggedTextFileImport.h"

#include <cstdlib>
#include <new>
#include <string>

#include "alerts/Alerts.h"
#include "core/AlertSeam.h"
#include "docops/import/RangeImport.h"
#include "text/TagMarkup.h"
#include "docops/text/TaggedTextHeader.h"
#include "docops/text/TextRanges.h"
#include "links/TransTable.h"
#include "links/texttags/TextTagApply.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "files/PathStrings.h"

namespace {


std::FILE* OpenFile(const char* path) { return path ? std::fopen(path, "rb") : nullptr; }
// Measures by seeking to the end and then back, so that the following read starts at byte 0. A
// failed rewind counts as a failed measurement.
int64_t FileLength(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return length;
}
int64_t ReadFile(std::FILE* file, void* buffer, int64_t count) {
    const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(count), file);
    // A short count without a stream error is returned as it is; the caller has to compare it with
    // the count it asked for.
    return std::ferror(file) ? -1 : static_cast<int64_t>(read);
}
void CloseFile(std::FILE* file) { std::fclose(file); }
// An empty file asks for 0 bytes, for which malloc may return null. Asking for 1 byte instead
// keeps null meaning out of memory.
void* Allocate(std::size_t size) { return std::malloc(size ? size : 1); }
void Release(void* block) { std::free(block); }

// Closes the file and frees the buffer on every way out.
class OpenedFile {
public:
    OpenedFile(const KvtFileLayer& calls, std::FILE* file) : calls_(calls), file_(file) {}
    ~OpenedFile() {
        if (buffer_) calls_.release(buffer_);
        if (file_) calls_.close(file_);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    std::FILE* file() const { return file_; }
    uint8_t* buffer() const { return static_cast<uint8_t*>(buffer_); }
    void set_buffer(void* buffer) { buffer_ = buffer; }

private:
    // Held by reference, so the table must outlive this object.
    const KvtFileLayer& calls_;
    std::FILE* file_;
    void* buffer_ = nullptr;
};

int16_t FailImport(int32_t alert) {
    ShowErrorAlert(nullptr, alert);
    return -1;
}

}  // namespace

KvtFileLayer DefaultKvtFileCalls() { return {OpenFile, FileLength, ReadFile, CloseFile, Allocate, Release}; }

KvtFileLayer& KvtFileCalls() {
    static KvtFileLayer calls = DefaultKvtFileCalls();
    return calls;
}

int16_t ImportKvtTaggedTextFile(ITextModel* story, const char* path, int16_t importAsText, int32_t index,
                                int32_t length) {
    const KvtFileLayer& calls = KvtFileCalls();
    std::FILE* handle = calls.open(path);
    if (!handle) return FailImport(34);
    OpenedFile file(calls, handle);
    const int64_t size = calls.length(handle);
    // The limit is 536,870,911 bytes, which keeps the size within int32_t for the cast below.
    if (size < 0 || size > INT32_MAX / 4) return FailImport(206);
    file.set_buffer(calls.allocate(static_cast<std::size_t>(size)));
    if (!file.buffer()) return FailImport(70);
    // An empty file skips the read and goes on as empty text.
    if (size > 0 && calls.read(handle, file.buffer(), size) != size) return FailImport(35);

    int32_t count = static_cast<int32_t>(size);
    if (const RecordDefinition* definition = CurrentRecordDefinition)
        LoadImportTransTable(definition->importTransTableOn ? definition->importTransTable : nullptr);
    // The count is passed by address, and the conversion uses the value it holds afterwards.
    ApplyImportTransTable(file.buffer(), &count);
    std::string converted;
    try {
        ConvertTagMarkup(file.buffer(), count, &converted, nullptr, 0);
    } catch (const std::bad_alloc&) {
        return FailImport(70);
    }

    if (importAsText) {
        int32_t imported = 0;
        ImportKvtMarkupIntoRange(story, reinterpret_cast<const uint8_t*>(converted.data()),
                                 static_cast<int32_t>(converted.size()), index, length, &imported, 1);
        if (story) {
            // An import at index 0 that reports no length has its tags parsed through the whole
            // story but its last character.
            if (index == 0 && imported == 0) ParseDataTagsInText(story, 0, story->TotalLength() - 1);
            else ParseDataTagsInText(story, index, imported);
        }
    } else if (story) {
        AddTaggedTextHeader(&converted, story, index, 0);
        if (index == 0 && length == 0) length = story->TotalLength() - 1;
        // Keeps the first character of the range for the replacement to stand on. With index 10
        // and length 5, characters 11 to 14 go here and the one at 10 is replaced below; with
        // length 0 the text is just inserted.
        if (length > 1) DeleteTextRange(story, index + 1, length - 1);
        ReplaceTextRangeWithAttrs(story, index, length > 0 ? 1 : 0,
                                  PMString(converted.c_str(), PMString::kNoTranslate), 1);
    }
    return 0;
}

void ChooseAndImportTaggedText(ITextModel* story, int16_t importAsText, int32_t index, int32_t length) {
    const PMString title("0x1B9B00kVNCVChooseKVTTaggedTextFileDialogTitleKey", PMString::kTranslateDuringCall);
    std::string path;
    if (!ChooseDataFile(title.GetPlatformString(), &path) || path.empty() || path.size() > kPathBufferSize) return;
    ImportKvtTaggedTextFile(story, path.c_str(), importAsText, index, length);
}
