// ILayoutDescription on the session: opening descriptions as new documents
// and writing documents out as descriptions.
#include <fstream>
#include <iterator>

#include "AtomicFileWriter.h"
#include "CPMUnknown.h"
#include "DocSession.h"
#include "DocumentManager.h"
#include "GlobalErrorCode.h"
#include "ILayoutDescription.h"
#include "LayoutDescription.h"
#include "PlugInRegistration.h"

namespace host::layout {
namespace {

// A description larger than this is refused before it is read.
constexpr std::uintmax_t kMaxDescriptionBytes = 64u << 20;

std::string Quoted(const std::filesystem::path& file) { return "\"" + file.filename().string() + "\""; }

// The three opening calls null the caller's doc and check the size before meeting in Open, which
// parses the text and builds the document; both writing calls go through WriteDescriptionText.
// Failures leave their text in error_ for GetLastErrorMessage, and a successful open or text write
// empties it.
class LayoutDescriptionService : public CPMUnknown<ILayoutDescription> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t OpenDescription(const IDFile& file, UIDRef* doc) override {
        if (doc) *doc = UIDRef::gNull;
        const std::filesystem::path path(file.GetPath());
        std::error_code ec;
        // The overload with an error code reports a missing file through ec instead of throwing,
        // so the message can carry the system's reason.
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (ec) return Fail(Quoted(path) + " cannot be opened: " + ec.message());
        if (size > kMaxDescriptionBytes) return Fail(Quoted(path) + " cannot be opened: it is larger than 64 MB");
        std::ifstream in(path, std::ios::binary);
        std::string json{std::istreambuf_iterator<char>(in), {}};
        // A stream that failed to open has its fail bit set without the end-of-file bit and stops
        // here. An empty file passes and is left for the parser to judge.
        if (!in.good() && !in.eof()) return Fail(Quoted(path) + " cannot be read");
        return Open(json, Quoted(path), doc);
    }

    int32_t OpenDescriptionText(const std::string& json, UIDRef* doc) override {
        if (doc) *doc = UIDRef::gNull;
        if (json.size() > kMaxDescriptionBytes) return Fail("the layout description is larger than 64 MB");
        return Open(json, "the layout description", doc);
    }

    int32_t OpenDescriptionTextWithIds(const std::string& json, UIDRef* doc,
                                       std::map<std::string, UID>* ids) override {
        if (doc) *doc = UIDRef::gNull;
        // Cleared before the size check, so a refused text leaves no entries from an earlier call
        // in the caller's map.
        if (ids) ids->clear();
        if (json.size() > kMaxDescriptionBytes) return Fail("the layout description is larger than 64 MB");
        return Open(json, "the layout description", doc, ids);
    }

    int32_t WriteDescription(const UIDRef& doc, const IDFile& file) override {
        std::string json;
        // The text is made in full before the file is touched. The message is already recorded by
        // the inner call, so only the code is returned.
        if (WriteDescriptionText(doc, &json) != 0) return kFailure;
        AtomicFileWriter writer;
        const std::filesystem::path path(file.GetPath());
        if (writer.Open(file.GetPath()) != 0 || writer.Write(json.data(), json.size()) != 0 || writer.Commit() != 0) {
            return Fail(Quoted(path) + " cannot be written");
        }
        return kSuccess;
    }

    int32_t WriteDescriptionText(const UIDRef& doc, std::string* json) override {
        DocSession* session = DocSession::Get();
        if (!json || !session || !session->Documents().IsOpen(doc)) return Fail("the document is not open");
        *json = WriteLayoutDescription(doc.GetDataBase());
        error_.clear();
        return kSuccess;
    }

    PMString GetLastErrorMessage() const override {
        return PMString::FromUTF8(error_, nullptr, PMString::kNoTranslate);
    }

private:
    // Keeps an error code that is already set and returns that one: with 5 pending, the caller
    // gets 5 while error_ holds the new message. Callers should therefore test against kSuccess,
    // not compare with kFailure.
    int32_t Fail(const std::string& message) {
        error_ = message;
        if (GetGlobalErrorCode() == kSuccess) SetGlobalErrorCode(kFailure);
        return GetGlobalErrorCode();
    }

    int32_t Open(const std::string& json, const std::string& what, UIDRef* doc,
                 std::map<std::string, UID>* ids = nullptr) {
        DocSession* session = DocSession::Get();
        if (!session) return Fail("no host session runs");
        rapidjson::Document parsed;
        NewDocumentSettings settings;
        std::string error;
        // Parsing comes before New, so malformed text never starts a document.
        if (!ParseLayoutDescription(json, &parsed, &settings, &error)) return Fail(what + " cannot be opened: " + error);
        // A failure pending from before this call is passed back with its code unchanged, and no
        // document is begun on top of it.
        if (GetGlobalErrorCode() != kSuccess) {
            error_ = "an earlier failure is still pending";
            return GetGlobalErrorCode();
        }
        // The callback captures locals by reference, so it must not be run after Open returns. It
        // puts the source's name before the builder's message, and false reports the build as
        // failed.
        const ErrorCode result = session->Documents().New(settings, 0, doc, [&](Database& db, std::string* message) {
            if (BuildFromDescription(parsed, &db, message, ids)) return true;
            *message = what + " cannot be opened: " + *message;
            return false;
        });
        if (result != kSuccess) {
            // New can fail outside the callback too, so the message is taken from the document
            // manager rather than from the local error string, which only the parser fills.
            error_ = session->Documents().LastError();
            return result;
        }
        error_.clear();
        return kSuccess;
    }

    std::string error_;
};

REGISTER_IMPLEMENTATION(LayoutDescriptionService, kLayoutDescriptionImpl.Get());

}  // namespace
}  // namespace host::layout
