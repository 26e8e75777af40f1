/*
 * Turns a job description written as JSON into checked settings, and those into real places on
 * disk. ParseJobDescription judges the text alone: its helpers check shape, type and range, and
 * stop at the first problem, described in `error` with the key it concerns. ResolveJobInputs and
 * ResolveJobPaths then take the parsed job to the file system, where inputs must exist below the
 * example folder and outputs must fall below the run folder. All three build their result in a
 * local and copy it out at the very end, so a failed call leaves the caller's object as it was.
 */
#include "JobDescription.h"

#include <algorithm>
#include <set>
#include <system_error>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace fs = std::filesystem;

namespace {

using Json = rapidjson::Value;

// Returns false in every case so that a check can report and leave in one statement. A null
// `error` drops the message but not the failure.
bool Fail(std::string* error, const std::string& where, const std::string& what) {
    if (error) *error = where + ": " + what;
    return false;
}

// Refuses a misspelt optional key, which would otherwise be ignored and leave its default in force
// without a word. `where` is empty at the top level, so a message there names the bare key and not
// ".key".
bool OnlyKeys(const Json& object, const std::string& where, std::initializer_list<const char*> keys,
              std::string* error) {
    const std::set<std::string> allowed(keys.begin(), keys.end());
    for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m) {
        const std::string key(m->name.GetString(), m->name.GetStringLength());
        if (!allowed.count(key)) return Fail(error, where.empty() ? key : where + "." + key, "unknown key");
    }
    return true;
}

// An absent optional key returns true and leaves `*out` alone, which is how the defaults already
// in the target survive.
bool Text(const Json& object, const char* key, const std::string& where, bool required, std::string* out,
          std::string* error) {
    const std::string at = where.empty() ? key : where + "." + key;
    auto m = object.FindMember(key);
    if (m == object.MemberEnd()) return required ? Fail(error, at, "missing") : true;
    if (!m->value.IsString()) return Fail(error, at, "must be a text");
    out->assign(m->value.GetString(), m->value.GetStringLength());
    return true;
}

bool Path(const Json& object, const char* key, const std::string& where, bool required, std::string* out,
          std::string* error) {
    if (!Text(object, key, where, required, out, error)) return false;
    // An optional path given as "" counts as not given. For a required one the empty text goes on
    // to IsPlainRelativePath, which refuses it.
    if (out->empty() && !required) return true;
    if (!IsPlainRelativePath(*out))
        return Fail(error, where.empty() ? key : where + "." + key,
                    "must be a relative path without \".\" or \"..\" parts");
    return true;
}

// Both bounds are inclusive, and an absent key keeps the value `*out` already has, which is not
// checked against them.
bool Number(const Json& object, const char* key, const std::string& where, int32_t low, int32_t high,
            int32_t* out, std::string* error) {
    const std::string at = where + "." + key;
    auto m = object.FindMember(key);
    if (m == object.MemberEnd()) return true;
    // IsInt holds just for numbers written without a fraction that fit 32 bits, so 5.0 and
    // 3000000000 both end here and GetInt below cannot overflow.
    if (!m->value.IsInt()) return Fail(error, at, "must be a whole number");
    const int value = m->value.GetInt();
    if (value < low || value > high)
        return Fail(error, at, "must lie between " + std::to_string(low) + " and " + std::to_string(high));
    *out = value;
    return true;
}

bool Flag(const Json& object, const char* key, const std::string& where, bool* out, std::string* error) {
    auto m = object.FindMember(key);
    if (m == object.MemberEnd()) return true;
    if (!m->value.IsBool()) return Fail(error, where + "." + key, "must be true or false");
    *out = m->value.GetBool();
    return true;
}

// The returned pointer refers into the parsed document, so it may be used only while that document
// lives unchanged. Null means that the error has been reported already.
const Json* Object(const Json& parent, const char* key, std::string* error) {
    auto m = parent.FindMember(key);
    if (m == parent.MemberEnd()) {
        Fail(error, key, "missing");
        return nullptr;
    }
    if (!m->value.IsObject()) {
        Fail(error, key, "must be an object");
        return nullptr;
    }
    return &m->value;
}

// `root` / `text`, canonical, still below the canonical root.
bool Inside(const fs::path& root, const std::string& text, fs::path* out, std::string* error,
            const std::string& key) {
    std::error_code ec;
    const fs::path base = fs::canonical(root, ec);
    if (ec) return Fail(error, key, "its folder " + root.string() + " cannot be found");
    // weakly_canonical resolves links in the part of the path that exists and appends the rest as
    // written, so an output that is not there yet can be judged too.
    const fs::path full = fs::weakly_canonical(base / text, ec);
    if (ec) return Fail(error, key, "cannot be resolved");
    const auto rel = full.lexically_relative(base);
    // With base /run, "a/b" gives the relative path a/b and passes. If a is a link to /data, the
    // full path is /data/b, the relative one starts with ".." and is refused. An empty result
    // means that no relative path could be formed.
    if (rel.empty() || *rel.begin() == "..") return Fail(error, key, "leads out of " + base.string());
    *out = full;
    return true;
}

// Follows links, so what counts is the kind of the thing finally reached. `folder` chooses between
// requiring a directory and requiring a regular file.
bool Input(const fs::path& root, const std::string& text, bool folder, fs::path* out, std::string* error,
           const std::string& key) {
    if (!Inside(root, text, out, error, key)) return false;
    std::error_code ec;
    const auto status = fs::status(*out, ec);
    if (ec || !fs::exists(status)) return Fail(error, key, out->string() + " does not exist");
    if (folder ? !fs::is_directory(status) : !fs::is_regular_file(status))
        return Fail(error, key, out->string() + (folder ? " is no folder" : " is no regular file"));
    return true;
}

// An output is checked whole before any folder is made for it or for
// another: its canonical place lies inside the run folder, no link that
// leads nowhere stands on its way (a folder made through one would land
// where it points), it is no link itself, and what exists there is of its
// kind.
bool Output(const fs::path& root, const std::string& text, bool folder, fs::path* out, std::string* error,
            const std::string& key) {
    if (!Inside(root, text, out, error, key)) return false;
    std::error_code ec;
    const fs::path base = fs::canonical(root, ec);
    fs::path at = base;
    // `*out` has its working links resolved already, so a link met on this walk is one that could
    // not be followed.
    for (const fs::path& part : out->lexically_relative(base)) {
        at /= part;
        const auto status = fs::symlink_status(at, ec);
        if (fs::is_symlink(status)) return Fail(error, key, "leads through a symbolic link to nothing");
        // Below a part that does not exist nothing else can exist, so the walk may stop.
        if (!fs::exists(status)) break;
    }
    // Looks at the path as the job wrote it, because the canonical one shows the target of a
    // working link and no longer the link.
    const auto status = fs::symlink_status(fs::path(root) / text, ec);
    if (fs::is_symlink(status)) return Fail(error, key, "is a symbolic link");
    if (fs::exists(status) && (folder ? !fs::is_directory(status) : !fs::is_regular_file(status)))
        return Fail(error, key, out->string() + (folder ? " is no folder" : " is no regular file"));
    return true;
}

// Makes the folders of a checked output, all below the run folder.
bool MakeFolders(const fs::path& checked, bool folder, std::string* error, const std::string& key) {
    std::error_code ec;
    // For a file only the parent folder is made, not the file. Folders that exist already are no
    // error.
    fs::create_directories(folder ? checked : checked.parent_path(), ec);
    return !ec || Fail(error, key, "its folder cannot be made");
}

// The frames made control boxes: each an object with an "item" id (as a
// layout description writes ids: 1 to 255 bytes) and a "type" the picker
// offers; one frame at most once.
bool ControlBoxes(const Json& d, std::vector<ControlBoxRequest>* out, std::string* error) {
    auto m = d.FindMember("controlBoxes");
    if (m == d.MemberEnd()) return true;
    if (!m->value.IsArray()) return Fail(error, "controlBoxes", "must be a list");
    if (m->value.Size() > 64) return Fail(error, "controlBoxes", "must name at most 64 frames");
    std::set<std::string> items;
    for (rapidjson::SizeType i = 0; i < m->value.Size(); ++i) {
        const std::string where = "controlBoxes[" + std::to_string(i) + "]";
        const Json& box = m->value[i];
        // Has to come before OnlyKeys and Text, since RapidJSON allows member access on objects
        // only.
        if (!box.IsObject()) return Fail(error, where, "must be an object");
        ControlBoxRequest request;
        if (!OnlyKeys(box, where, {"item", "type"}, error) || !Text(box, "item", where, true, &request.item, error) ||
            !Text(box, "type", where, true, &request.type, error))
            return false;
        if (request.item.empty() || request.item.size() > 255 || request.item.find('\0') != std::string::npos)
            return Fail(error, where + ".item", "must be an id of 1 to 255 bytes");
        // insert reports false in `second` when the id is already in the set, so the error names
        // the later of two equal entries.
        if (!items.insert(request.item).second) return Fail(error, where + ".item", "names a frame given before");
        const auto& types = ControlBoxTypes();
        // The comparison is exact: "File Name" passes, "file name" does not.
        if (std::find(types.begin(), types.end(), request.type) == types.end())
            return Fail(error, where + ".type", "must be a control-box type, such as \"File Name\"");
        // Entries go straight into the target, so a later bad entry leaves a partial list. The
        // caller passes the list of its local job, which is dropped on failure.
        out->push_back(request);
    }
    return true;
}

}  // namespace

// The one list that ControlBoxes accepts types from, so an entry added here is at once valid in a
// job description. It is built on the first call and the reference stays good from then on.
const std::vector<std::string>& ControlBoxTypes() {
    static const std::vector<std::string> types = {
        "File Name", "Number of Copies", "Insert PostScript At Document Start", "Insert PostScript At Document End",
        "Insert PostScript At Page Start", "Insert PostScript At Page End"};
    return types;
}

// Judges the text alone and never touches the disk; links are dealt with in Inside. The limit of
// 255 counts bytes, not characters.
bool IsPlainRelativePath(const std::string& text) {
    if (text.empty() || text.size() > 255 || text.front() == '/' || text.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // the size of the text, and finds an empty part. For "a/b" the rounds see "a" and "b", then
    // start is 4 and the loop ends. A doubled slash fails on its empty part as well.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string part = text.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool ParseJobDescription(const std::string& json, JobDescription* job, std::string* error) {
    rapidjson::Document d;
    d.Parse(json.c_str(), json.size());
    if (d.HasParseError())
        return Fail(error, "job description",
                    std::string("not JSON (") + rapidjson::GetParseError_En(d.GetParseError()) + " at byte " +
                        std::to_string(d.GetErrorOffset()) + ")");
    // A valid JSON text may also be a list or a bare value, and the member lookups below need an
    // object.
    if (!d.IsObject()) return Fail(error, "job description", "must be an object");
    if (!OnlyKeys(d, "", {"format", "version", "document", "definition", "dataFile", "pictures", "records",
                          "output", "statusFile", "responseFile", "jobLog", "controlBoxes"},
                  error))
        return false;
    std::string format;
    if (!Text(d, "format", "", true, &format, error)) return false;
    if (format != "corvane-job") return Fail(error, "format", "must be \"corvane-job\"");
    auto version = d.FindMember("version");
    // The order matters: the member must exist and be an integer before GetInt may be called.
    if (version == d.MemberEnd() || !version->value.IsInt() || version->value.GetInt() != 1)
        return Fail(error, "version", "must be 1");
    JobDescription j;
    if (!Path(d, "document", "", true, &j.document, error) || !Path(d, "definition", "", true, &j.definition, error) ||
        !Path(d, "dataFile", "", true, &j.dataFile, error) || !Path(d, "pictures", "", false, &j.pictures, error) ||
        !Path(d, "jobLog", "", true, &j.jobLog, error))
        return false;

    const Json* records = Object(d, "records", error);
    if (!records || !OnlyKeys(*records, "records", {"first", "last"}, error) ||
        !Number(*records, "first", "records", 0, 100000000, &j.firstRecord, error) ||
        !Number(*records, "last", "records", 0, 100000000, &j.lastRecord, error))
        return false;
    // The pair 0 and 0 passes, as does 3 and 7. 5 and 0 fails because just one of them is 0, and 7
    // and 3 because it runs backwards.
    if ((j.firstRecord == 0) != (j.lastRecord == 0) || j.firstRecord > j.lastRecord)
        return Fail(error, "records", "first and last must both be 0, or 1 <= first <= last");

    const Json* output = Object(d, "output", error);
    if (!output ||
        !OnlyKeys(*output, "output",
                  {"kind", "folder", "name", "standard", "recordsPerFile", "prerender", "imageCache", "container"},
                  error) ||
        !Text(*output, "kind", "output", true, &j.outputKind, error) ||
        !Path(*output, "folder", "output", true, &j.outputFolder, error) ||
        !Text(*output, "name", "output", true, &j.outputName, error) ||
        !Text(*output, "standard", "output", false, &j.standard, error) ||
        !Number(*output, "recordsPerFile", "output", 1, 100000000, &j.recordsPerFile, error) ||
        !Flag(*output, "prerender", "output", &j.prerender, error) ||
        !Flag(*output, "imageCache", "output", &j.imageCache, error) ||
        !Flag(*output, "container", "output", &j.container, error))
        return false;
    if (j.outputKind != "pdf" && j.outputKind != "ppml" && j.outputKind != "ops")
        return Fail(error, "output.kind", "must be \"pdf\", \"ppml\" or \"ops\"");
    // These three checks ask whether the key is present, not what it holds, so even "standard":
    // "none" is refused for a kind other than "pdf".
    if (output->HasMember("standard") && j.outputKind != "pdf")
        return Fail(error, "output.standard", "is a choice of the kind \"pdf\" only");
    if (output->HasMember("imageCache") && j.outputKind != "ops")
        return Fail(error, "output.imageCache", "is a choice of the kind \"ops\" only");
    if (output->HasMember("container") && j.outputKind != "ppml")
        return Fail(error, "output.container", "is a choice of the kind \"ppml\" only");
    // Checked only when the key is given; otherwise the default in the job stands unexamined.
    if (output->HasMember("standard") && j.standard != "none" && j.standard != "pdf/x-4" && j.standard != "pdf/vt-1")
        return Fail(error, "output.standard", "must be \"none\", \"pdf/x-4\" or \"pdf/vt-1\"");
    // The name must be a single path part, hence no slash, backslash or colon.
    if (j.outputName.empty() || j.outputName.size() > 63 || j.outputName.find_first_of("/:\\") != std::string::npos)
        return Fail(error, "output.name", "must be a file name of 1 to 63 bytes");

    const Json* status = Object(d, "statusFile", error);
    if (!status || !OnlyKeys(*status, "statusFile", {"path", "percentStep"}, error) ||
        !Path(*status, "path", "statusFile", true, &j.statusFile, error) ||
        !Number(*status, "percentStep", "statusFile", 1, 100, &j.statusPercentStep, error))
        return false;
    const Json* response = Object(d, "responseFile", error);
    if (!response || !OnlyKeys(*response, "responseFile", {"path", "interval"}, error) ||
        !Path(*response, "path", "responseFile", true, &j.responseFile, error) ||
        !Number(*response, "interval", "responseFile", 1, 100, &j.responseInterval, error))
        return false;
    if (!ControlBoxes(d, &j.controlBoxes, error)) return false;
    *job = j;
    return true;
}

bool ResolveJobInputs(const JobDescription& job, const fs::path& example, ResolvedJob* out, std::string* error) {
    // Starts from the caller's object, so fields that are not inputs keep their values when the
    // result is copied back.
    ResolvedJob r = *out;
    if (!Input(example, job.document, false, &r.document, error, "document") ||
        !Input(example, job.definition, false, &r.definition, error, "definition") ||
        !Input(example, job.dataFile, false, &r.dataFile, error, "dataFile"))
        return false;
    // Pictures are optional: with an empty text the field keeps what the caller's object held.
    if (!job.pictures.empty() && !Input(example, job.pictures, true, &r.pictures, error, "pictures")) return false;
    *out = r;
    return true;
}

bool ResolveJobPaths(const JobDescription& job, const fs::path& example, const fs::path& run, ResolvedJob* out,
                     std::string* error) {
    ResolvedJob r;
    // Inputs come first, so a missing one is reported before anything is made in the run folder.
    if (!ResolveJobInputs(job, example, &r, error)) return false;
    // Each row ties a text of the job to the field of `r` that receives its place. The rows hold
    // references and pointers into `job` and `r`, so `r` must stay where it is until both loops
    // are done.
    const struct {
        const std::string& text;
        bool folder;
        fs::path* out;
        const char* key;
    } outputs[] = {{job.outputFolder, true, &r.outputFolder, "output.folder"},
                   {job.statusFile, false, &r.statusFile, "statusFile.path"},
                   {job.responseFile, false, &r.responseFile, "responseFile.path"},
                   {job.jobLog, false, &r.jobLog, "jobLog"}};
    for (const auto& o : outputs)
        if (!Output(run, o.text, o.folder, o.out, error, o.key)) return false;
    // Uses the paths the first loop stored through `o.out`. If one folder cannot be made, those
    // made before it remain, though `*out` is not set.
    for (const auto& o : outputs)
        if (!MakeFolders(*o.out, o.folder, error, o.key)) return false;
    *out = r;
    return true;
}
