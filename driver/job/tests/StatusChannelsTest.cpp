// The status file, the response file and the status URL of a job, each
// throttled by its own step.
#include <fstream>
#include <sstream>

#include "IDFile.h"
#include "JobTestSupport.h"

using jobtest::JobTest;
namespace fs = std::filesystem;

namespace {

// Tests for the job's progress reporting. A test puts the percentage, counters and step into the
// shared driver job, calls one channel function, then looks at what came out: the file on disk,
// the JSON kept by the merge object, the logs, the alerts or the cancel byte. Markers that outlive
// a call remember the percentage at which a channel last acted, so the order of calls matters and
// tables of independent rows reset them. The percentage has to be set before the call that should
// see it.
std::string ReadFile(const fs::path& path) {
    // Binary mode keeps line ends untranslated, which the byte-exact comparison needs. A file that
    // cannot be opened yields an empty string, so a missing file fails the content checks.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StatusChannels : public JobTest {
protected:
    IDFile statusFile;
    IDFile responseFile;
    PMString url{"http://status.example/job", PMString::kNoTranslate};
    void SetUp() override {
        // The base set-up comes first because both paths are built from its folder.
        JobTest::SetUp();
        statusFile = IDFile((folder / "status.xml").string());
        responseFile = IDFile((folder / "response.xml").string());
        Driver().job.record = Record();
        // Automated is the default here, so errors go to the log without an alert; the last test
        // switches it off to see one.
        Driver().job.record.automated = 1;
    }
    void At(int32_t percent) { Driver().job.percentComplete = percent; }
};

}  // namespace

TEST_F(StatusChannels, TheSessionStateFileIsByteExact) {
    Driver().job.channels.statusFile = statusFile.GetPath();
    // The values 2 to 7 all differ, so two swapped attributes would show in the comparison.
    merge.missingFonts = 2;
    merge.oversetBoxes = 3;
    merge.missingPictures = 4;
    merge.statuses[1253] = -7;
    Driver().job.recordsWithProblems = 5;
    Driver().job.recordsWithoutProblems = 6;
    Driver().job.omittedPages = 7;
    At(45);
    WriteSessionStateFile();
    EXPECT_EQ(ReadFile(statusFile.GetPath()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sessionstate error=\"-7\" status=\"2\" "
              "percentcomplete=\"45\" missingfonts=\"2\" oversetboxes=\"3\" missingpictures=\"4\" "
              "pagesetsomitted=\"5\" pagesetsprinted=\"6\" pagesomittedbyrule=\"7\" />\n");

    // Without the merge plug-in the error is -1708 and the counts 0; a
    // shorter text replaces the file whole.
    merge.absent.insert(kCodeCorvane);
    // These three belong to the job and must be cleared by hand. The merge object still holds 2, 3
    // and 4, so the zeros expected for fonts, boxes and pictures come from its absence alone.
    Driver().job.recordsWithProblems = Driver().job.recordsWithoutProblems = Driver().job.omittedPages = 0;
    At(50);
    WriteSessionStateFile();
    EXPECT_EQ(ReadFile(statusFile.GetPath()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sessionstate error=\"-1708\" status=\"2\" "
              "percentcomplete=\"50\" missingfonts=\"0\" oversetboxes=\"0\" missingpictures=\"0\" "
              "pagesetsomitted=\"0\" pagesetsprinted=\"0\" pagesomittedbyrule=\"0\" />\n");
}

TEST_F(StatusChannels, TheStatusJsonHasEveryValueAsAStringInItsOrder) {
    EXPECT_EQ(JobStatusJson(45, 0, 0, 0, StatusCounters{}),
              R"({"errorCode":"0","errorDescription":"","statusCode":"2","percentComplete":"45","missingFonts":"0",)"
              R"("oversetBoxes":"0","missingPictures":"0","pagesetsOmitted":"0","pagesetsPrinted":"0",)"
              R"("pagesOmittedByRule":"0"})");
    Driver().job.channels.statusUrl = url.GetUTF8String();
    merge.missingFonts = 3;
    merge.statusReply = "{}";
    At(12);
    // A caller with no cancel flag may pass null; the reply "{}" is valid JSON without a status.
    KVTUpdateStatusUrl(nullptr);
    ASSERT_EQ(merge.statusJson.size(), 1u);
    EXPECT_NE(merge.statusJson[0].find(R"("percentComplete":"12","missingFonts":"3")"), std::string::npos);
}

TEST_F(StatusChannels, EachChannelWorksOnlyWhenItsStepIsReached) {
    Driver().job.channels.statusFile = statusFile.GetPath();
    Driver().job.record.statusPercentStep = 10;
    std::vector<int32_t> written;
    // The distance counts from the last write, not from multiples of the step: 15 is written, 28
    // passes 25, 33 falls short of 38, and 40 passes it. Fixed tens would have written at 33 too.
    for (int32_t percent : {0, 15, 28, 33, 40}) {
        // Removing the file first makes its existence afterwards proof that this very call wrote
        // it.
        fs::remove(statusFile.GetPath());
        At(percent);
        WriteSessionStateFile();
        if (fs::exists(statusFile.GetPath())) written.push_back(percent);
    }
    EXPECT_EQ(written, (std::vector<int32_t>{15, 28, 40}));

    // A new job starting below the marker resets it first.
    written.clear();
    // The marker stands at 40 here. Without the reset at 5, nothing would be due before 50; with
    // it, 10 and 20 are written and 12 is not.
    for (int32_t percent : {5, 10, 12, 20}) {
        fs::remove(statusFile.GetPath());
        At(percent);
        WriteSessionStateFile();
        if (fs::exists(statusFile.GetPath())) written.push_back(percent);
    }
    EXPECT_EQ(written, (std::vector<int32_t>{10, 20}));

    // Step 0: every call.
    Driver().job.record.statusPercentStep = 0;
    // The percentage stays at 20 throughout, so these writes need no progress at all.
    int writes = 0;
    for (int i = 0; i < 3; ++i) {
        fs::remove(statusFile.GetPath());
        WriteSessionStateFile();
        writes += fs::exists(statusFile.GetPath());
    }
    EXPECT_EQ(writes, 3);
}

// The job's end writes its last state whatever the step: with step 30 a job
// reporting 30, 60, 90 and 100 % ends at 100, and a job that stopped at 45 %
// (cancelled) ends at 45, with the job's counters.
TEST_F(StatusChannels, TheJobsEndIsWrittenWhateverTheStep) {
    Driver().job.channels.statusFile = statusFile.GetPath();
    Driver().job.record.statusPercentStep = 30;
    std::vector<int32_t> written;
    for (int32_t percent : {30, 60, 90, 100}) {
        fs::remove(statusFile.GetPath());
        At(percent);
        // After the write at 90 the next one would be due at 120, which no job reaches; only the
        // final call can write 100.
        if (percent == 100) {
            Driver().job.recordsWithProblems = 1;
            Driver().job.recordsWithoutProblems = 2;
            WriteFinalSessionState(0);
        } else {
            WriteSessionStateFile();
        }
        if (fs::exists(statusFile.GetPath())) written.push_back(percent);
    }
    EXPECT_EQ(written, (std::vector<int32_t>{30, 60, 90, 100}));
    const std::string end = ReadFile(statusFile.GetPath());
    EXPECT_NE(end.find("percentcomplete=\"100\""), std::string::npos) << end;
    EXPECT_NE(end.find("pagesetsomitted=\"1\" pagesetsprinted=\"2\" pagesomittedbyrule=\"0\""), std::string::npos)
        << end;

    // The file still holds the 100 % state, so finding 45 shows that it was replaced.
    At(45);
    WriteFinalSessionState(0);
    EXPECT_NE(ReadFile(statusFile.GetPath()).find("percentcomplete=\"45\""), std::string::npos);
}

TEST_F(StatusChannels, TheResponseFileCancelsOnlyWithExactlyCancel) {
    Driver().job.channels.responseFile = responseFile.GetPath();
    struct Case {
        int row;
        const char* text;
        bool cancels;
        const char* message;  // logged, null: none
    } cases[] = {
        {1, R"(<sessioncommand action="cancel"/>)", true, nullptr},
        {2, R"(<sessioncommand action="Cancel"/>)", false, nullptr},
        {3, R"(<sessioncommand action="cancel now"/>)", false, nullptr},
        {4, R"(<sessioncommand/>)", false, nullptr},
        {5, R"(<other action="cancel"/>)", false,
         "An error occurred while parsing the response file: sessioncommand element not found."},
        {6, "<sessioncommand action=", false, "An error occurred while parsing the response file: LoadBuffer failed."},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read.
        std::ofstream(responseFile.GetPath(), std::ios::trunc) << c.text;
        driverLog.clear();
        GetStatusMarkers() = StatusMarkers{};
        // The high bit is set beforehand to show that cancelling sets bit 0 and keeps the others:
        // 0x80 becomes 0x81.
        uint8_t cancel = 0x80;
        At(0);
        ReadSessionCommandFile(&cancel);
        EXPECT_EQ(cancel, c.cancels ? 0x81 : 0x80) << "row " << c.row;
        if (c.message) {
            ASSERT_EQ(driverLog.size(), 1u) << "row " << c.row;
            // Only the start of the message is compared; the log line may go on after it.
            EXPECT_EQ(driverLog[0].rfind(c.message, 0), 0u) << "row " << c.row << ": " << driverLog[0];
        } else {
            EXPECT_TRUE(driverLog.empty()) << "row " << c.row;
        }
        // An automated job without alerts shows nothing.
        EXPECT_TRUE(alerts.empty()) << "row " << c.row;
    }
}

TEST_F(StatusChannels, ALargeOrLateResponseFileIsReadWhenItCanBe) {
    Driver().job.channels.responseFile = responseFile.GetPath();
    Driver().job.record.responsePercentStep = 10;
    uint8_t cancel = 0;
    // Too large: not read, and tried again later.
    {
        std::ofstream out(responseFile.GetPath());
        out << R"(<sessioncommand action="cancel"/>)";
        // The padding alone fills the limit, so the command in front pushes the file over it. That
        // command is complete, so even a partial read would have cancelled.
        out << std::string(kMaxResponseFileSize, ' ');
    }
    At(10);
    ReadSessionCommandFile(&cancel);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(GetStatusMarkers().responseFile, 0);

    // Missing until 25 %: read at the first due call after it appears.
    fs::remove(responseFile.GetPath());
    At(20);
    ReadSessionCommandFile(&cancel);
    // A failed attempt must not move the marker. Had it moved to 20, the call at 25 would fall
    // short of 30 and miss the command.
    EXPECT_EQ(GetStatusMarkers().responseFile, 0);
    std::ofstream(responseFile.GetPath()) << R"(<sessioncommand action="cancel"/>)";
    At(25);
    ReadSessionCommandFile(&cancel);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(GetStatusMarkers().responseFile, 25);
}

TEST_F(StatusChannels, TheStatusReplyCancelsOnlyWhenCanceling) {
    Driver().job.channels.statusUrl = url.GetUTF8String();
    struct Case {
        int row;
        std::optional<std::string> reply;
        bool failedCall;
        bool cancels;
        bool parseError;
    } cases[] = {
        {1, std::string(R"({"status":"canceling"})"), false, true, false},
        {2, std::string(R"({"status":"running"})"), false, false, false},
        {3, std::string(R"({"state":"canceling"})"), false, false, false},
        {4, std::string("not json"), false, false, true},
        {5, std::nullopt, false, false, true},  // an empty reply
        {6, std::nullopt, true, false, false},  // no receiver: no reply, no alert
    };
    for (const Case& c : cases) {
        merge.statusReply = c.reply;
        merge.absent.clear();
        // This makes the status call itself fail, unlike row 5, where the call succeeds but brings
        // no text.
        if (c.failedCall) merge.absent.insert(kCodeJobStatus);
        driverLog.clear();
        merge.logged.clear();
        GetStatusMarkers() = StatusMarkers{};
        uint8_t cancel = 0;
        At(0);
        KVTUpdateStatusUrl(&cancel);
        EXPECT_EQ(cancel, c.cancels ? 1 : 0) << "row " << c.row;
        EXPECT_EQ(driverLog.size(), c.parseError ? 1u : 0u) << "row " << c.row;
        if (c.parseError) {
            EXPECT_EQ(driverLog[0], "KVTUpdateStatusUrl: json parse error - " + c.reply.value_or("")) << "row " << c.row;
        }
        // A failed call is logged through the merge object, while parse errors go to the driver's
        // own log.
        if (c.failedCall) {
            EXPECT_EQ(merge.logged.size(), 1u) << "row " << c.row;
        }
        EXPECT_TRUE(alerts.empty()) << "row " << c.row;
    }
    // An interactive job sees the parse error.
    Driver().job.record.automated = 0;
    // Row 6 left the receiver absent; without this the reply would never arrive to be parsed.
    merge.absent.clear();
    merge.statusReply = "oops";
    GetStatusMarkers() = StatusMarkers{};
    KVTUpdateStatusUrl(nullptr);
    // The rows above left the alerts empty, so this one comes from the last call.
    EXPECT_EQ(alerts.size(), 1u);
}
