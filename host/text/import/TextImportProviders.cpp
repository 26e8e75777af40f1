// The host's three text import providers and the import streams they read.
#include <cstring>

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "IImportProvider.h"
#include "ISession.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TextImport.h"

namespace {

// More than any text a filter is meant for; a larger stream is refused
// rather than read into memory.
constexpr int64_t kMaxImportBytes = int64_t{256} << 20;
// How much of a stream's start CanImportThisStream looks at: 64 * 1024 = 65536 bytes, so a large
// file is judged without being read whole.
constexpr int64_t kSniffBytes = 64 * 1024;

// Serves bytes it owns, so the caller's buffer need not outlive the stream.
class MemoryImportStream final : public IImportStream {
public:
    explicit MemoryImportStream(std::string bytes) : bytes_(std::move(bytes)) {}
    int64_t Read(void* buffer, int64_t count) override {
        if (count <= 0) return 0;
        // pos_ never passes the size, so the subtraction cannot wrap. With 10 bytes and pos_ at 8,
        // a request for 5 gives 2, and the next one gives 0, which readers take as the end.
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(count), bytes_.size() - pos_);
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return static_cast<int64_t>(n);
    }
    bool Rewind() override {
        pos_ = 0;
        return true;
    }
    bool Failed() const override { return false; }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

// Owns the open file. A negative count from a read is passed on to the caller and also remembered
// for Failed.
class FileImportStream final : public IImportStream {
public:
    explicit FileImportStream(HostFileStream file) : file_(std::move(file)) {}
    int64_t Read(void* buffer, int64_t count) override {
        const int64_t n = file_.Read(buffer, count);
        if (n < 0) failed_ = true;
        return n;
    }
    bool Rewind() override { return file_.Seek(0, HostFileStream::Origin::kStart) == 0; }
    bool Failed() const override { return failed_; }

private:
    HostFileStream file_;
    bool failed_ = false;
};

// Up to `limit` bytes from the stream's start; false on a read error or,
// with `whole`, when the stream holds more than the limit. The stream is
// rewound either way.
bool ReadFromStart(IImportStream* stream, int64_t limit, bool whole, std::string* out) {
    out->clear();
    if (!stream || !stream->Rewind()) return false;
    char chunk[16 * 1024];
    bool ok = true;
    while (true) {
        const int64_t room = limit - static_cast<int64_t>(out->size());
        // Once the limit is reached one more byte is asked for, because only a further read can
        // tell a stream that ends exactly there from a longer one. With a limit of 65536, four
        // full chunks fill `out` and the fifth read asks for 1 byte.
        const int64_t n = stream->Read(chunk, std::min<int64_t>(sizeof chunk, room > 0 ? room : 1));
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        // The probe found a byte past the limit. It is not appended: a sniff keeps its first
        // `limit` bytes and succeeds, while a whole read is refused.
        if (room <= 0) {
            ok = !whole;
            break;
        }
        out->append(chunk, static_cast<std::size_t>(n));
    }
    stream->Rewind();
    return ok;
}

// GetFormatName uses these values as indexes into its name table, so the order here and there must
// stay the same.
enum class Filter { kRtf, kTagged, kText };

// The shared body of the three providers. The filter chosen at construction decides the format
// name, the sniffing function and the import function; the rest of the path is the same for all
// three.
class TextImportProvider : public CPMUnknown<IImportProvider> {
public:
    TextImportProvider(IPMUnknown* boss, Filter filter) : CPMUnknown(boss), filter_(filter) {}

    int32_t GetFormatCount() const override { return 1; }
    PMString GetFormatName(int32_t index) const override {
        if (index != 0) return {};
        const char* names[] = {"RTF Import Filter", "InDesign Tagged Text", "Text Import Filter"};
        return PMString(names[static_cast<int>(filter_)], PMString::kNoTranslate);
    }

    int32_t CanImportThisStream(IImportStream* stream) override {
        std::string head;
        // A stream that is null or cannot be read answers 0, the same as one whose format does not
        // fit.
        if (!ReadFromStart(stream, kSniffBytes, false, &head)) return 0;
        switch (filter_) {
            case Filter::kRtf: return host::CanImportRtf(head);
            case Filter::kTagged: return host::CanImportTaggedText(head);
            case Filter::kText: return host::CanImportPlainText(head);
        }
        return 0;
    }

    // Import writes its message unconditionally, so this wrapper gives it a local string and makes
    // the caller's `error` optional. After a success the caller's string is emptied.
    ErrorCode ImportIntoNewStory(IDataBase* db, IImportStream* stream, UIDRef* story, std::string* error) override {
        std::string message;
        const ErrorCode result = Import(db, stream, story, &message);
        if (error) *error = message;
        return result;
    }

private:
    ErrorCode Import(IDataBase* db, IImportStream* stream, UIDRef* story, std::string* error) {
        // The caller's reference is null from the start and is set again only after the sequence
        // has ended well, so a failure never leaves it naming a story that was rolled back.
        if (story) *story = UIDRef::gNull;
        std::string bytes;
        if (!story || !ReadFromStart(stream, kMaxImportBytes, true, &bytes)) {
            *error = "the stream cannot be read";
            return kFailure;
        }
        InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
        // Begun only after the bytes are in memory, so a read failure has nothing to undo. From
        // here on each way out must either abort or end the sequence.
        ICommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
        if (!utils || !seq) {
            if (seq) CmdUtils::AbortCommandSequence(seq);
            *error = "no story can be made";
            return kFailure;
        }
        UIDRef made;
        {
            InterfacePtr<ICommand> cmd(utils->BuildNewStoryCmd(db));
            // The new story is known only through the command's item list once it has been
            // processed. If building or processing fails, `made` stays null and the test of its
            // database below catches it.
            if (cmd && CmdUtils::ProcessCommand(cmd) == 0) made = cmd->GetItemList().GetRef(0);
        }
        host::TextImportResult result;
        ErrorCode code = kFailure;
        if (made.GetDataBase()) {
            switch (filter_) {
                case Filter::kRtf: code = host::ImportRtf(made, 0, bytes, &result); break;
                case Filter::kTagged: code = host::ImportTaggedText(made, 0, bytes, &result); break;
                case Filter::kText: code = host::ImportPlainText(made, 0, bytes, &result); break;
            }
        } else {
            result.error = "no story can be made";
        }
        // Covers both a story that was not made and an import that failed; aborting the outer
        // sequence takes the new, empty story away too.
        if (code != kSuccess) {
            CmdUtils::AbortCommandSequence(seq);
            // Taken before it is cleared, so the caller gets the specific code and later commands
            // do not start with an error pending. When none is set, kFailure stands in, so a
            // failure cannot be returned as success.
            const ErrorCode global = GetGlobalErrorCode();
            ClearGlobalErrorCode();
            *error = result.error;
            return global != kSuccess ? global : kFailure;
        }
        if (CmdUtils::EndAbortableCmdSeq(seq) != 0) {
            ClearGlobalErrorCode();
            *error = "the story could not be kept";
            return kFailure;
        }
        *story = made;
        return kSuccess;
    }

    Filter filter_;
};

// This class and the two after it only fix the filter, which gives each registration a type that
// can be built from the boss alone.
class RtfImportProvider final : public TextImportProvider {
public:
    explicit RtfImportProvider(IPMUnknown* boss) : TextImportProvider(boss, Filter::kRtf) {}
};
class TaggedTextImportProvider final : public TextImportProvider {
public:
    explicit TaggedTextImportProvider(IPMUnknown* boss) : TextImportProvider(boss, Filter::kTagged) {}
};
class PlainTextImportProvider final : public TextImportProvider {
public:
    explicit PlainTextImportProvider(IPMUnknown* boss) : TextImportProvider(boss, Filter::kText) {}
};

REGISTER_IMPLEMENTATION(RtfImportProvider, kRtfImportProviderImpl.Get());
REGISTER_IMPLEMENTATION(TaggedTextImportProvider, kTaggedTextImportProviderImpl.Get());
REGISTER_IMPLEMENTATION(PlainTextImportProvider, kTextImportProviderImpl.Get());

}  // namespace

std::unique_ptr<IImportStream> NewMemoryImportStream(std::string bytes) {
    return std::make_unique<MemoryImportStream>(std::move(bytes));
}

// Null when the file cannot be opened; otherwise the returned stream owns the open file.
std::unique_ptr<IImportStream> NewFileImportStream(const IDFile& file, uint32_t type, uint32_t creator) {
    HostFileStream stream;
    if (stream.Open(file, HostFileStream::Access::kRead, false, type, creator) != 0) return nullptr;
    return std::make_unique<FileImportStream>(std::move(stream));
}
