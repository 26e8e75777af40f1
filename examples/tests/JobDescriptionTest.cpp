// The job description is outside input: a table of descriptions with the
// message each is refused with, and paths that try to leave their folders,
// by "..", by an absolute path and through a symbolic link.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "JobDescription.h"

namespace {

namespace fs = std::filesystem;

// Job descriptions are given to the parser as JSON text, and the parsed paths are then resolved
// against real folders, inputs in one and outputs in another. The table and the path tests start
// from this accepted description and swap one piece of its text, so a refusal points to the
// swapped piece. The path tests build their folders under HOME, which must be set and fresh for
// each test, because a successful resolution leaves an output folder behind that the last path
// test expects to be absent.
const std::string kGood = R"({"format": "corvane-job", "version": 1, "document": "d.json", "definition": "x.ddf",
  "dataFile": "data.csv", "pictures": "pictures", "records": {"first": 1, "last": 10},
  "output": {"kind": "pdf", "folder": "output", "name": "out"},
  "statusFile": {"path": "status.xml", "percentStep": 10}, "responseFile": {"path": "response.xml", "interval": 1},
  "jobLog": "job.log"})";

// Only the first match is replaced, so `from` needs enough text to be unique: "output" alone would
// hit the key before the folder's value, which is why callers write "folder": "output". A miss
// fails the test and returns the description unchanged, since replacing at npos would throw.
std::string With(const std::string& from, const std::string& to) {
    std::string text = kGood;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Accepted rows sit beside refused ones to mark where a rule ends. For the records, first 11 with
// last 10 and first 0 with last 10 are refused as a pair, under "records", while 0 and 0 pass; -1
// is refused for the field itself, under "records.first".
TEST(JobDescription, BadDescriptionsAreRefusedWithTheirPlace) {
    const struct {
        // Filled by __LINE__ in the row itself, so the trace of a failure leads to the row and not
        // to the shared loop.
        int line;
        std::string json;
        // Only the beginning of the message, place first; what follows, such as the upper limit of
        // a range, is left open.
        std::string error;  // empty: accepted
    } cases[] = {
        {__LINE__, kGood, ""},
        {__LINE__, "[1]", "job description: must be an object"},
        {__LINE__, "{", "job description: not JSON"},
        {__LINE__, With("\"corvane-job\"", "\"other\""), "format: must be \"corvane-job\""},
        {__LINE__, With("\"version\": 1", "\"version\": 2"), "version: must be 1"},
        {__LINE__, With("\"jobLog\"", "\"extra\": 1, \"jobLog\""), "extra: unknown key"},
        {__LINE__, With("\"d.json\"", "\"../d.json\""), "document: must be a relative path"},
        {__LINE__, With("\"d.json\"", "\"/etc/passwd\""), "document: must be a relative path"},
        {__LINE__, With("\"d.json\"", "\"a/./d.json\""), "document: must be a relative path"},
        {__LINE__, With("\"d.json\"", "\"a//d.json\""), "document: must be a relative path"},
        {__LINE__, With("\"d.json\"", "3"), "document: must be a text"},
        {__LINE__, With("\"folder\": \"output\"", "\"folder\": \"../output\""), "output.folder: must be a relative path"},
        {__LINE__, With("\"job.log\"", "\"\""), "jobLog: must be a relative path"},
        {__LINE__, With("\"first\": 1", "\"first\": 11"), "records: first and last must both be 0"},
        {__LINE__, With("\"first\": 1", "\"first\": 0"), "records: first and last must both be 0"},
        {__LINE__, With("\"first\": 1, \"last\": 10", "\"first\": 0, \"last\": 0"), ""},
        {__LINE__, With("\"first\": 1", "\"first\": -1"), "records.first: must lie between"},
        {__LINE__, With("\"last\": 10", "\"last\": 1.5"), "records.last: must be a whole number"},
        {__LINE__, With("\"pdf\"", "\"ppml\""), ""},
        {__LINE__, With("\"pdf\"", "\"ops\""), ""},
        {__LINE__, With("\"pdf\"", "\"ps\""), "output.kind: must be \"pdf\", \"ppml\" or \"ops\""},
        {__LINE__, With("\"pdf\", \"folder\": \"output\", \"name\": \"out\"",
                        "\"ops\", \"folder\": \"output\", \"name\": \"out\", \"standard\": \"none\""),
         "output.standard: is a choice of the kind \"pdf\" only"},
        {__LINE__, With("\"name\": \"out\"", "\"name\": \"out\", \"recordsPerFile\": 4"), ""},
        {__LINE__, With("\"name\": \"out\"", "\"name\": \"out\", \"recordsPerFile\": 0"),
         "output.recordsPerFile: must lie between 1 and"},
        {__LINE__, With("\"out\"", "\"a/b\""), "output.name: must be a file name"},
        {__LINE__, With("\"name\": \"out\"", "\"name\": \"out\", \"standard\": \"pdf/vt-1\""), ""},
        {__LINE__, With("\"name\": \"out\"", "\"name\": \"out\", \"standard\": \"pdf/x-4\""), ""},
        {__LINE__, With("\"name\": \"out\"", "\"name\": \"out\", \"standard\": \"none\""), ""},
        {__LINE__, With("\"name\": \"out\"", "\"name\": \"out\", \"standard\": \"PDF/VT\""),
         "output.standard: must be \"none\", \"pdf/x-4\" or \"pdf/vt-1\""},
        {__LINE__, With("\"name\": \"out\"", "\"name\": \"out\", \"standard\": 1"), "output.standard: must be a text"},
        {__LINE__, With("\"percentStep\": 10", "\"percentStep\": 0"), "statusFile.percentStep: must lie between"},
        {__LINE__, With("\"interval\": 1", "\"interval\": 101"), "responseFile.interval: must lie between"},
        {__LINE__, With(", \"pictures\": \"pictures\"", ""), ""},
        {__LINE__, With("\"jobLog\": \"job.log\"", "\"jobLog\": \"job.log\", \"controlBoxes\": []"), ""},
        {__LINE__, With("\"job.log\"", "\"job.log\", \"controlBoxes\": [{\"item\": \"b\", \"type\": \"File Name\"}]"), ""},
        {__LINE__, With("\"job.log\"", "\"job.log\", \"controlBoxes\": {}"), "controlBoxes: must be a list"},
        {__LINE__, With("\"job.log\"", "\"job.log\", \"controlBoxes\": [3]"), "controlBoxes[0]: must be an object"},
        {__LINE__, With("\"job.log\"", "\"job.log\", \"controlBoxes\": [{\"type\": \"File Name\"}]"),
         "controlBoxes[0].item: missing"},
        {__LINE__, With("\"job.log\"", "\"job.log\", \"controlBoxes\": [{\"item\": \"\", \"type\": \"File Name\"}]"),
         "controlBoxes[0].item: must be an id"},
        {__LINE__, With("\"job.log\"", "\"job.log\", \"controlBoxes\": [{\"item\": \"b\", \"type\": \"file name\"}]"),
         "controlBoxes[0].type: must be a control-box type"},
        {__LINE__, With("\"job.log\"", "\"job.log\", \"controlBoxes\": [{\"item\": \"b\", \"type\": \"File Name\", \"x\": 1}]"),
         "controlBoxes[0].x: unknown key"},
        {__LINE__,
         With("\"job.log\"", "\"job.log\", \"controlBoxes\": [{\"item\": \"b\", \"type\": \"File Name\"}, "
                             "{\"item\": \"b\", \"type\": \"Number of Copies\"}]"),
         "controlBoxes[1].item: names a frame given before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Declared inside the loop so that no row sees a value or message left by the row before.
        JobDescription job;
        std::string error;
        const bool ok = ParseJobDescription(c.json, &job, &error);
        EXPECT_EQ(ok, c.error.empty()) << error;
        // Accepted rows skip this check, as an empty prefix matches any text and would prove
        // nothing.
        if (!c.error.empty()) {
            // rfind with position 0 looks only at the start, so 0 means the message begins with
            // the expected text.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        }
    }
}

class JobPaths : public ::testing::Test {
protected:
    // The input files hold just "x": resolving is tested on where files lie and what kind they
    // are, not on their content. An EXPECT is used because gtest's ASSERT macros cannot return
    // from a constructor.
    JobPaths() {
        root = fs::path(std::getenv("HOME"));
        example = root / "example";
        run = root / "run";
        fs::create_directories(example / "pictures");
        fs::create_directories(run);
        for (const char* name : {"d.json", "x.ddf", "data.csv"}) std::ofstream(example / name) << "x";
        // A real file next to the example folder, so a link to it is refused for its location and
        // not for a missing target.
        std::ofstream(root / "outside.csv") << "secret";
        EXPECT_TRUE(ParseJobDescription(kGood, &job, nullptr));
    }
    // Gives the refusal message, or an empty string on success. Every call resolves afresh against
    // the disk as it is now, and a successful one creates the output folder.
    std::string Resolve() {
        std::string error;
        ResolvedJob resolved;
        return ResolveJobPaths(job, example, run, &resolved, &error) ? "" : error;
    }
    fs::path root, example, run;
    JobDescription job;
};

TEST_F(JobPaths, InputsStayInTheExampleAndOutputsInTheRunFolder) {
    ResolvedJob resolved;
    std::string error;
    ASSERT_TRUE(ResolveJobPaths(job, example, run, &resolved, &error)) << error;
    EXPECT_EQ(resolved.dataFile, fs::canonical(example / "data.csv"));
    // The status file need not exist yet, and canonical throws on a missing path, so the folder is
    // made canonical and the name appended.
    EXPECT_EQ(resolved.statusFile, fs::canonical(run) / "status.xml");
    EXPECT_TRUE(fs::is_directory(run / "output"));

    // A link that leads out of the example folder is not followed.
    fs::remove(example / "data.csv");
    fs::create_symlink(root / "outside.csv", example / "data.csv");
    EXPECT_EQ(Resolve().rfind("dataFile: leads out of", 0), 0u) << Resolve();
    // Removes the link itself; its target stays for the job log case below.
    fs::remove(example / "data.csv");
    EXPECT_EQ(Resolve().rfind("dataFile: ", 0), 0u);  // missing
    // A folder under the data file's name: the path exists and stays inside, so only its kind is
    // wrong.
    fs::create_directories(example / "data.csv");
    EXPECT_NE(Resolve().find("is no regular file"), std::string::npos) << Resolve();
    fs::remove(example / "data.csv");
    // The input is made good again, so that the refusals below can come only from the outputs.
    std::ofstream(example / "data.csv") << "x";

    // Nor one that leads the output out of the run folder, nor a file that
    // is itself a link.
    fs::create_directories(root / "elsewhere");
    // The first resolution made a real folder here, which must go before a link can take its name.
    fs::remove_all(run / "output");
    fs::create_directory_symlink(root / "elsewhere", run / "output");
    EXPECT_EQ(Resolve().rfind("output.folder: leads out of", 0), 0u) << Resolve();
    fs::remove(run / "output");
    fs::create_symlink(root / "outside.csv", run / "job.log");
    EXPECT_EQ(Resolve().rfind("jobLog: ", 0), 0u) << Resolve();
    fs::remove(run / "job.log");
    // With the links gone the same job resolves, which shows that they alone caused the refusals.
    EXPECT_EQ(Resolve(), "");
}

// Every path is checked before any folder is made: a refused description
// leaves the run folder and what its links lead to as they were, whichever
// output is refused.
TEST_F(JobPaths, ARefusedDescriptionMakesNoFolderAnywhere) {
    fs::create_directories(root / "elsewhere");
    // The link's own path is inside the run folder, so "up/made-outside" looks harmless as text
    // and only following the link shows where it leads.
    fs::create_directory_symlink(root / "elsewhere", run / "up");
    fs::create_directory_symlink(root / "missing", run / "nowhere");
    const struct {
        const char* from;
        const char* to;
        const char* error;
    } cases[] = {
        {"\"status.xml\"", "\"up/made-outside/status.xml\"", "statusFile.path: leads out of"},
        {"\"job.log\"", "\"up/made-outside/job.log\"", "jobLog: leads out of"},
        {"\"folder\": \"output\"", "\"folder\": \"up/made-outside\"", "output.folder: leads out of"},
        // A link to nothing: a folder made through it would land outside.
        {"\"response.xml\"", "\"nowhere/made-outside/response.xml\"", "responseFile.path: leads through a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        // Parsing must succeed, since these paths are plain and relative; the refusal has to come
        // from resolving. Starting from the good text leaves one bad output per case.
        ASSERT_TRUE(ParseJobDescription(With(c.from, c.to), &job, nullptr));
        EXPECT_EQ(Resolve().rfind(c.error, 0), 0u) << Resolve();
        EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
        // symlink_status does not follow links, so even a dangling link created under this name
        // would be noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(root / "missing")));
        EXPECT_FALSE(fs::exists(run / "output")) << "no folder made for the outputs checked before";
    }
}

TEST(JobDescription, PlainRelativePaths) {
    EXPECT_TRUE(IsPlainRelativePath("a"));
    EXPECT_TRUE(IsPlainRelativePath("a/b.c"));
    // Dots within a longer name are allowed; only a whole part that is "." or ".." is refused.
    EXPECT_TRUE(IsPlainRelativePath("..a/b..c"));
    for (const char* bad : {"", "/a", "a/", "a/../b", "./a", "a//b", ".."}) EXPECT_FALSE(IsPlainRelativePath(bad)) << bad;
    // Refused for length alone, as a single "a" passes above.
    EXPECT_FALSE(IsPlainRelativePath(std::string(256, 'a')));
    // The explicit length 3 keeps the null character in the string; without it the text would end
    // at "a", which is accepted.
    EXPECT_FALSE(IsPlainRelativePath(std::string("a\0b", 3)));
}

}  // namespace
