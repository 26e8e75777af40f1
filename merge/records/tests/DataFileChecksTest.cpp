// Checks before indexing, finding the data file, index-file names, pruning
// and the removal of index files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "HostSession.h"
#include "core/AlertSeam.h"
#include "engine/bus/out/BusJobFlags.h"

namespace {

using namespace enginetest;

// The accented letters take two bytes each here, which makes the text valid UTF-8 but not plain
// ASCII.
const std::string kUTF8 = "name,city\r\nJos\xC3\xA9,M\xC3\xBCnchen\r\n";
// Both parts are built with explicit lengths because the text contains zero bytes, at which a
// plain C string would end. The result is a two-byte little-endian byte order mark and five
// two-byte characters, 12 bytes in all.
const std::string kUTF16 = std::string("\xFF\xFE", 2) + std::string("a\0,\0b\0\r\0\n\0", 10);
// Each accented letter is a single byte above 0x7F with no lead byte before it, so these bytes are
// not valid UTF-8.
const std::string kLatin = "name,city\r\nJos\x8E,M\x9Fnchen\r\n";

class ChecksTest : public EngineTest {};

// One row of the encoding table: file bytes and the definition's data type in, expected question
// and results out. `onContinue` and `onAbort` are the expected source statuses for the two
// answers; they are not looked at when no question is expected.
struct EncodingCase {
    const std::string* bytes;
    int16_t dataType;
    int16_t question;  // 0: none
    int16_t onContinue, onAbort;
    int16_t continueStatus = 0;  // what Continue returns
};

TEST_F(ChecksTest, EncodingWarnings) {
    // The UTF-16 file is questioned under all three data types. The UTF-8 file is questioned only
    // under type 0 and the 8-bit file only under type 1; type 2 accepts both.
    const EncodingCase cases[] = {
        {&kUTF8, 0, 229, 4, -7},  {&kUTF8, 1, 0, 0, 0},   {&kUTF8, 2, 0, 0, 0},
        {&kUTF16, 0, 230, 2, -5, kEngineDataFileUTF16}, {&kUTF16, 1, 230, 2, -5, kEngineDataFileUTF16},
        {&kUTF16, 2, 230, 2, -5, kEngineDataFileUTF16}, {&kLatin, 1, 236, 4, -7},
        {&kLatin, 0, 0, 0, 0},    {&kLatin, 2, 0, 0, 0},
    };
    // The length is given because the third byte is zero.
    const std::string binary("\x01\x02\x00\x03", 4);
    int i = 0;
    for (const EncodingCase& c : cases) {
        // `i` is incremented here, so the failure messages below print one more than the number in
        // the file name: the first row writes enc0.txt and reports 1.
        const std::string path = Data("enc" + std::to_string(i++) + ".txt", *c.bytes);
        definition->dataType = c.dataType;
        for (bool answer : {true, false}) {
            // Shown questions pile up until cleared, so without this the second answer's pass
            // would also see the first one's question.
            datatest::ClearShown();
            Answer({answer});
            // 9 and 99 are values no row expects, so an output the check failed to write is
            // noticed.
            uint8_t goOn = 9;
            int16_t sourceStatus = 99;
            ASSERT_EQ(CheckDataFileEncoding(definition, path.c_str(), &goOn, &sourceStatus, 0),
                      answer ? c.continueStatus : 0)
                << i;
            if (c.question == 0) {
                EXPECT_TRUE(Questions().empty()) << i;
                EXPECT_EQ(goOn, 1);
                EXPECT_EQ(sourceStatus, 0);
                continue;
            }
            EXPECT_EQ(Questions(), (std::vector<std::string>{Message(c.question)})) << i;
            // A UTF-16 file cannot be read: Continue does not go on either.
            EXPECT_EQ(goOn, answer && c.continueStatus == 0 ? 1 : 0) << i;
            // The source status depends on the answer even for UTF-16, where both answers stop the
            // work.
            EXPECT_EQ(sourceStatus, answer ? c.onContinue : c.onAbort) << i;
        }
    }
    // Binary data read as UTF-8.
    definition->dataType = 1;
    datatest::ClearShown();
    uint8_t goOn = 1;
    int16_t sourceStatus = 0;
    EXPECT_EQ(CheckDataFileEncoding(definition, Data("bin", binary).c_str(), &goOn, &sourceStatus, 0), 0);
    EXPECT_EQ(Questions(), (std::vector<std::string>{Message(236)}));
    // A file that cannot be opened gives 205 and the system's text.
    EngineErrorText[0] = 0;
    EXPECT_EQ(CheckDataFileEncoding(definition, (work / "none").c_str(), &goOn, &sourceStatus, 0),
              kEngineEncodingCheckOpen);
    // The text was emptied just before the call, so a nonzero first byte can only come from this
    // failure.
    EXPECT_GT(EngineErrorText[0], 0);
}

TEST_F(ChecksTest, EncodingCheckReadsOnlyTheLimit) {
    // UTF-8 only after the first 20 bytes.
    const std::string path = Data("late.txt", std::string(20, 'a') + "\xC3\xA9");
    definition->dataType = 0;
    // The file has 22 bytes, 20 plain ones and one two-byte character. A limit of 20 ends the
    // reading right before the character, so the file looks like plain text.
    EnginePrefs().encodingCheckBytes = 20;
    uint8_t goOn = 1;
    int16_t sourceStatus = 0;
    EXPECT_EQ(CheckDataFileEncoding(definition, path.c_str(), &goOn, &sourceStatus, 0), 0);
    EXPECT_TRUE(Questions().empty());
    // With -1 the check gets past byte 20 and finds the character, so the same file now raises the
    // UTF-8 question.
    EnginePrefs().encodingCheckBytes = -1;
    EXPECT_EQ(CheckDataFileEncoding(definition, path.c_str(), &goOn, &sourceStatus, 0), 0);
    EXPECT_EQ(Questions(), (std::vector<std::string>{Message(229)}));
}

TEST_F(ChecksTest, ShapeWarnings) {
    // The preference is set again before each call that expects the check to run, so no step
    // depends on what the previous call left in it.
    EnginePrefs().checkDataFile = 1;
    // LF lines of five semicolon fields against CR LF and commas, naming field 9.
    Fields({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    const std::string path = Data("shape.txt", "1;2;3;4;5\n1;2;3;4;5\n");
    uint8_t goOn = 0;
    int16_t sourceStatus = 0;
    P summary("");
    Answer({true, true, true});
    ASSERT_EQ(CheckDataFileAgainstDefinition(definition, 1, path.c_str(), &goOn, &sourceStatus, summary, 0), 0);
    // Each mismatch gets its own question, in this order. The last one carries the 9 fields the
    // definition names and the 5 found on a line.
    EXPECT_EQ(Questions(), (std::vector<std::string>{Message(39, Message(41), Message(42)),
                                                     Message(44, Message(46), Message(49)), Message(51, "9", "5")}));
    EXPECT_EQ(goOn, 1);
    EXPECT_EQ(sourceStatus, kSourceContinued);
    // The summary gets one message for each question that was continued, joined without a
    // separator.
    EXPECT_EQ(Str(summary), Message(53) + Message(54) + Message(56));

    // Abort stops asking and clears the continue flag.
    datatest::ClearShown();
    EnginePrefs().checkDataFile = 1;
    Answer({false});
    ASSERT_EQ(CheckDataFileAgainstDefinition(definition, 1, path.c_str(), &goOn, &sourceStatus, nullptr, 0), 0);
    // The same file raised three questions above; the first refusal keeps the other two from being
    // asked. The summary may be null.
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_EQ(goOn, 0);
    EXPECT_EQ(sourceStatus, kSourceAborted);

    // More than 1,500 fields on a line.
    datatest::ClearShown();
    EnginePrefs().checkDataFile = 1;
    definition->fileType = 3;
    definition->osType = 2;
    Fields({"a"});
    // 1,600 semicolons separate 1,601 fields. Type 3 is the semicolon and OS type 2 is LF, so the
    // delimiters match and only the field limit is exceeded.
    ASSERT_EQ(CheckDataFileAgainstDefinition(definition, 1, Data("wide.txt", std::string(1600, ';') + "\n").c_str(),
                                             &goOn, &sourceStatus, nullptr, 0),
              0);
    EXPECT_EQ(Questions(), (std::vector<std::string>{Message(52, "1500", "1601")}));

    // A file that fits asks nothing; the check is off by default.
    datatest::ClearShown();
    EnginePrefs().checkDataFile = 1;
    sourceStatus = 0;
    // The definition still names one field while the lines hold two. Extra fields in the file
    // raise no question; only too few do, as with 9 against 5 above.
    ASSERT_EQ(CheckDataFileAgainstDefinition(definition, 1, Data("fits.txt", "a;b\nc;d\n").c_str(), &goOn,
                                             &sourceStatus, nullptr, 0),
              0);
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(sourceStatus, 0);
    EnginePrefs().checkDataFile = 0;
    datatest::ClearShown();
    ASSERT_EQ(CheckDataFileAgainstDefinition(definition, 1, path.c_str(), &goOn, &sourceStatus, nullptr, 0), 0);
    EXPECT_TRUE(Questions().empty());
}

TEST_F(ChecksTest, AnalysisFindsDelimitersOutsideQuotes) {
    // The definition says tab, yet the analysis must report the comma it finds, so the result
    // comes from the file and not from the definition.
    definition->fileType = 0;
    DataFileAnalysis found{};
    // Commas inside quotes do not count per line; CR LF beats CR.
    ASSERT_EQ(AnalyseDataFile(definition, Data("an.txt", "\"a,b,c\",d\r\ne,f\r\n").c_str(), &found, 0), 0);
    // The found delimiters use the same codes as the definition: 1 is CR LF for records and comma
    // for fields, 0 is CR and tab.
    EXPECT_EQ(found.recordDelimiter, 1);
    EXPECT_EQ(found.fieldDelimiter, 1);
    // The first line has three commas, two of them inside quotes. One counts, which gives two
    // fields; counting them all would give four.
    EXPECT_EQ(found.fieldCount, 2);
    ASSERT_EQ(AnalyseDataFile(definition, Data("an2.txt", "a\tb\rc\td\r").c_str(), &found, 0), 0);
    EXPECT_EQ(found.recordDelimiter, 0);
    EXPECT_EQ(found.fieldDelimiter, 0);
    ASSERT_EQ(AnalyseDataFile(definition, Data("an3.txt", "").c_str(), &found, 0), 0);
    // An empty file has no line end to judge by, but still counts as one empty field.
    EXPECT_EQ(found.recordDelimiter, kFoundUnknown);
    EXPECT_EQ(found.fieldCount, 1);
    definition->fileType = 5;
    definition->fDelimiter[0] = 0;
    // Type 5 takes its delimiter from the definition. With that text empty there is nothing to
    // search for, so the analysis fails with its own code.
    EXPECT_EQ(AnalyseDataFile(definition, Data("an4.txt", "a").c_str(), &found, 0), kEngineEmptyCustomDelimiter);
    EXPECT_NE(AnalyseDataFile(definition, (work / "none").c_str(), &found, 0), 0);
}

TEST_F(ChecksTest, WarningsTakeContinueUnderAutomation) {
    BusJobFlags.automation = 1;
    // Every scripted answer is a refusal. A continue flag of 1 below therefore shows that
    // automation decided without using them.
    Answer({false, false, false, false});
    const std::string utf8 = Data("auto-utf8.txt", kUTF8);
    definition->dataType = 0;
    uint8_t goOn = 0;
    int16_t sourceStatus = 0;
    ASSERT_EQ(CheckDataFileEncoding(definition, utf8.c_str(), &goOn, &sourceStatus, 0), 0);
    EXPECT_EQ(goOn, 1);
    EXPECT_EQ(sourceStatus, kSourceContinuedEncoding);
    // Automation cannot push a UTF-16 file through: the source status says continued, but the call
    // still returns the error.
    ASSERT_EQ(CheckDataFileEncoding(definition, Data("auto-16.txt", kUTF16).c_str(), &goOn, &sourceStatus, 0),
              kEngineDataFileUTF16);
    EXPECT_EQ(sourceStatus, kSourceContinuedUTF16);
    EnginePrefs().checkDataFile = 1;
    Fields({"a", "b", "c"});
    ASSERT_EQ(CheckDataFileAgainstDefinition(definition, 1, Data("auto-shape.txt", "1;2\n").c_str(), &goOn,
                                             &sourceStatus, nullptr, 0),
              0);
    EXPECT_EQ(goOn, 1);
    EXPECT_EQ(sourceStatus, kSourceContinued);
    EXPECT_TRUE(Questions().empty());

    // The index is built all the same (the file has fewer fields than named).
    EnginePrefs().checkDataFile = 1;
    // The file has two columns, name and city, so the third named field is the one that is
    // missing.
    Fields({"key", "city", "zip"}, "key");
    DataSource* source = nullptr;
    ASSERT_EQ(Build(utf8, &source, &sourceStatus), 0);
    EXPECT_EQ(sourceStatus, kSourceContinued);
    ASSERT_NE(source->file, nullptr);
    EXPECT_TRUE(Questions().empty());

    // With the show-alerts flag the questions are asked.
    BusJobFlags.showAlerts = 1;
    // Automation is still on; the show-alerts flag overrides it. The question now takes a scripted
    // refusal, which is why the continue flag ends at 0.
    ASSERT_EQ(CheckDataFileEncoding(definition, utf8.c_str(), &goOn, &sourceStatus, 0), 0);
    EXPECT_EQ(Questions(), (std::vector<std::string>{Message(229)}));
    EXPECT_EQ(goOn, 0);
}

class LocateTest : public EngineTest {
protected:
    // Calls LocateDataFile and turns its buffers into strings. `from` is the index path that goes
    // in, and with `replace` it is the old index file to remove. The same buffer brings the new
    // index path back, or the old one unchanged if the user cancels.
    int16_t Locate(const char* hint, std::string* indexPath, std::string* dataPath, uint8_t* cancelled,
                   uint8_t replace = 0, const std::string& from = "") {
        // The buffer is zeroed and one byte is held back, so the copied path is always terminated,
        // even when cut short.
        char path[1024] = {};
        std::strncpy(path, from.c_str(), sizeof path - 1);
        char* data = nullptr;
        int16_t sourceStatus = 0;
        const int16_t status = LocateDataFile(definition, path, &data, replace, cancelled, &sourceStatus, 0, hint);
        *indexPath = path;
        *dataPath = data ? data : "";
        // The heap string may only be released after its text has been copied; a null result has
        // become an empty string by then.
        DisposeHeapCStr(&data);
        return status;
    }
    fs::path IndexFolder() const { return fs::path(GetIndexFolder().GetPath()); }
};

TEST_F(LocateTest, NewIndexFileFromHintOrChooser) {
    const std::string data = Data("d.csv", "a\r\n");
    std::string index, found;
    uint8_t cancelled = 0;
    ASSERT_EQ(Locate(data.c_str(), &index, &found, &cancelled), 0);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(found, data);
    EXPECT_EQ(fs::path(index).parent_path(), IndexFolder());
    EXPECT_EQ(fs::path(index).filename().string(), Str(definition->name));
    const std::string header = Slurp(index);
    // A new index file holds nothing but its header: 256 zero bytes, then the data file's path.
    ASSERT_EQ(header.size(), static_cast<std::size_t>(kIndexHeaderSize));
    // Building the string from a pointer stops at the first zero byte, so only the stored path is
    // compared and not the padding after it.
    EXPECT_EQ(std::string(header.data() + 256), data);
    EXPECT_EQ(header.substr(0, 256), std::string(256, '\0'));

    // Without a usable hint the user is asked; cancelling changes nothing.
    CancelChooser();
    // Cancelling is no error: the status stays 0 and only the flag tells. The caller's index path
    // must come back untouched.
    ASSERT_EQ(Locate((work / "gone.csv").c_str(), &index, &found, &cancelled, 0, "/keep"), 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(index, "/keep");
    const auto choosers = datatest::ShownEvents(host::ui::UIEvent::Kind::Chooser);
    // Nothing has cleared the shown events since the test began, so a count of one also shows that
    // the good hint above opened no chooser.
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers[0].text, Message(14) + Str(definition->name) + Message(17));
    datatest::AnswerChooser("open", data);
    ASSERT_EQ(Locate(nullptr, &index, &found, &cancelled), 0);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(found, data);
}

TEST_F(LocateTest, BusDataFileMustBeAnExistingRegularFile) {
    const std::string data = Data("bus.csv", "a\r\n");
    // The link leads to a file that is accepted under its own path, so the refusal can only be due
    // to the link.
    fs::create_symlink(data, work / "link.csv");
    fs::create_directories(work / "folder");
    BusJobFlags.automation = 1;
    std::string index, found;
    uint8_t cancelled = 0;
    // The path with ".." also leads to the valid file and is refused for the way it is written.
    // The plain "bus.csv" is refused because it is relative.
    for (std::string path : {(work / "link.csv").string(), (work / "folder").string(), std::string("bus.csv"),
                             (work / "folder" / ".." / "bus.csv").string(), (work / "none.csv").string(),
                             std::string("/dev/null")}) {
        BusJobDataFilePathSeam() = path;
        EXPECT_EQ(Locate(nullptr, &index, &found, &cancelled), kEngineBusDataFileMissing) << path;
        // Unlike a cancelled chooser, a bad bus path sets the flag and also returns an error.
        EXPECT_EQ(cancelled, 1) << path;
    }
    BusJobDataFilePathSeam() = data;
    // Under automation the path from the bus wins, so a hint naming another file has no effect.
    ASSERT_EQ(Locate("/ignored/hint", &index, &found, &cancelled), 0);
    EXPECT_EQ(found, data);
}

TEST_F(LocateTest, MachineUniqueNamesAndNamesThatAreNoFileNames) {
    const std::string data = Data("m.csv", "a\r\n");
    std::string first, second, found;
    uint8_t cancelled = 0;
    EnginePrefs().singleDefinitionMode = 1;
    ASSERT_EQ(Locate(data.c_str(), &first, &found, &cancelled), 0);
    // The name ends in the clock's milliseconds. Without this step both calls would produce the
    // same name.
    host->Clock().Advance(1);
    ASSERT_EQ(Locate(data.c_str(), &second, &found, &cancelled), 0);
    EXPECT_NE(first, second);
    const std::string name = fs::path(first).filename().string();
    char address[32];
    GetMachineAddressText(address);
    std::string digits;
    for (const char* c = address; *c; ++c)
        if (*c != ':') digits += *c;
    // The name is the machine address without its colons, followed by the time. The clock has
    // moved on by one since the first call, hence the -1.
    EXPECT_EQ(name, digits + std::to_string(host->Clock().UtcMilliseconds() - 1));

    EnginePrefs().singleDefinitionMode = 0;
    // Used as file names, these would name a folder or lead out of the index folder. The engine
    // must fall back to the machine-based name, which the address prefix below shows.
    for (const char* bad : {"..", "../Record Definitions", "a/b", "."}) {
        Set(definition->name, bad);
        host->Clock().Advance(1);
        ASSERT_EQ(Locate(data.c_str(), &first, &found, &cancelled), 0) << bad;
        EXPECT_EQ(fs::path(first).parent_path(), IndexFolder()) << bad;
        EXPECT_EQ(fs::path(first).filename().string().substr(0, digits.size()), digits) << bad;
    }
}

TEST_F(LocateTest, FolderIsPrunedToTheMaximum) {
    const fs::path folder = IndexFolder();
    // The folder is emptied first, since a leftover file would count towards the maximum and
    // change which ones survive.
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    for (int i = 0; i < 6; ++i) {
        Spit(folder / ("old" + std::to_string(i)), "x");
        // The files are written within moments of each other, so their ages are set by hand: old0
        // is the oldest at 1000 seconds, old5 the newest at 1005.
        struct timespec times[2] = {{1000 + i, 0}, {1000 + i, 0}};
        ::utimensat(AT_FDCWD, (folder / ("old" + std::to_string(i))).c_str(), times, 0);
    }
    Spit(folder / ".hidden", "x");
    fs::create_directories(folder / "sub");
    EnginePrefs().maxIndexFiles = 3;
    std::string index, found;
    uint8_t cancelled = 0;
    ASSERT_EQ(Locate(Data("p.csv", "a\r\n").c_str(), &index, &found, &cancelled), 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // The maximum of 3 includes the new index file, so old4 and old5 stay and old0 to old3 go. The
    // hidden file and the subfolder are neither counted nor removed. The expected order relies on
    // the definition's name sorting before "old4".
    EXPECT_EQ(left, (std::vector<std::string>{".hidden", Str(definition->name), "old4", "old5", "sub"}));
}

TEST_F(LocateTest, ReplacingRemovesOnlyTheEnginesIndexFiles) {
    const std::string data = Data("r.csv", "a\r\n");
    Fields({"key"}, "key");
    std::string index, found;
    uint8_t cancelled = 0;

    // An index file of the engine's, open in the registry: closed, then deleted.
    DataSource* source = nullptr;
    ASSERT_EQ(Build(data, &source), 0);
    // The path is copied because the source that holds it is closed by the replacement below.
    const std::string built = source->indexPath;
    // A new name gives the new index file a path of its own. Under the old name, the old path
    // would exist again and its removal could not be seen.
    Set(definition->name, "Replacement");
    ASSERT_EQ(Locate(data.c_str(), &index, &found, &cancelled, 1, built), 0);
    EXPECT_FALSE(fs::exists(built));
    // The built source was the only one registered. Locating a data file creates an index file but
    // registers no source.
    EXPECT_EQ(EngineWork.registry, nullptr);

    // Files that are not the engine's are forgotten, never deleted: one outside
    // the index folder (even with the signature), one inside without it.
    const std::string outside = Data("precious.idx", std::string("\x03r14", 4) + "data");
    const fs::path foreign = IndexFolder() / "notes.txt";
    Spit(foreign, "my notes");
    // The third path is a roundabout spelling of the same notes.txt, and the last is the index
    // folder itself. None of the four may be deleted, yet each call must still succeed.
    for (const std::string& path : {outside, foreign.string(), (IndexFolder() / ".." / "Index Files" / "notes.txt").string(),
                                    IndexFolder().string()}) {
        Set(definition->name, "R" + std::to_string(path.size()));
        ASSERT_EQ(Locate(data.c_str(), &index, &found, &cancelled, 1, path), 0) << path;
        EXPECT_TRUE(fs::exists(path)) << path;
    }
    // Skips the four signature bytes to compare only the contents.
    EXPECT_EQ(Slurp(outside).substr(4), "data");
    EXPECT_EQ(Slurp(foreign), "my notes");

    // An index file the engine made this session but never built is removable.
    Set(definition->name, "Fresh");
    ASSERT_EQ(Locate(data.c_str(), &index, &found, &cancelled), 0);
    // The next call overwrites `index`, so the path is kept in a copy.
    const std::string fresh = index;
    Set(definition->name, "Fresher");
    // A file that was never built still starts with zeros and carries no signature. It can be
    // removed only because the engine knows that it made it.
    ASSERT_EQ(Locate(data.c_str(), &index, &found, &cancelled, 1, fresh), 0);
    EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(ChecksTest, PendingRemovalClosesTheSourceFirst) {
    Fields({"key"}, "key");
    DataSource* first = nullptr;
    ASSERT_EQ(Build(Data("one.csv", "a\r\n"), &first), 0);
    // The second definition name gives the second build its own index file; under a shared name,
    // removing the first would hit both.
    Set(definition->name, "Second");
    DataSource* second = nullptr;
    ASSERT_EQ(Build(Data("two.csv", "b\r\n"), &second), 0);
    const std::string path = first->indexPath;
    ASSERT_EQ(ScheduleIndexFileRemoval(path.c_str(), 0), 0);
    // A path that does not exist may be scheduled too; the idle run must still return 0 and empty
    // the list.
    ASSERT_EQ(ScheduleIndexFileRemoval((work / "never-existed").c_str(), 0), 0);
    // Scheduling only queues the path. The idle run closes the source that uses the file and then
    // deletes the file.
    EXPECT_EQ(RunDataSourceIdle(0), 0);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_NE(EngineWork.registry, nullptr);
    EXPECT_EQ(EngineWork.registry->source, second);
    // The registry is a circular list, so a single remaining entry points to itself. This shows
    // that the first source was unlinked properly.
    EXPECT_EQ(EngineWork.registry->next, EngineWork.registry);
    EXPECT_EQ(EngineWork.pendingRemovals, nullptr);
    // A null path is accepted and queues nothing.
    EXPECT_EQ(ScheduleIndexFileRemoval(nullptr, 0), 0);
    EXPECT_EQ(EngineWork.pendingRemovals, nullptr);
}

}  // namespace
