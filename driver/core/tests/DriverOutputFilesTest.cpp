// The job document's folder and base name, the output and report choosers,
// and renames with a status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DocumentFixture.h"
#include "DriverAlerts.h"
#include "DriverChoosers.h"
#include "DriverDocumentFiles.h"
#include "DriverFiles.h"
#include "DriverState.h"
#include "DriverTestSupport.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIRecord.h"

namespace fs = std::filesystem;
using drivertest::SetP;

namespace {

// The prefix differs from the one used by the file-operation tests, so equal folder names cannot
// clash even within one process.
fs::path Scratch(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("cvpd-out-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The driver's globals and alert sinks outlive a single test, so they are reset around each one.
// The host is a member: it exists before SetUp runs and is destroyed only after TearDown.
class DriverOutputFiles : public ::testing::Test {
protected:
    hosttest::TestHost host{drivertest::LinkedPDFDriver()};
    void SetUp() override { ResetDriverGlobals(); }
    void TearDown() override {
        ResetDriverGlobals();
        ResetDriverAlertSinks();
    }
    // The functions under test take no document argument; they find it through the job record, so
    // this has to be called before them.
    static void Target(const UIDRef& doc) {
        Driver().job.record.targetDocument = doc;
    }
};

// Returns the handler's own status, or -1 when the document has no file handler; callers expect 0.
int32_t SaveAs(const UIDRef& doc, const fs::path& file) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc));
    return handler ? handler->SaveAs(doc, IDFile(file.string()), 0) : -1;
}

}  // namespace

TEST_F(DriverOutputFiles, DocumentFolderAndBaseName) {
    const fs::path dir = Scratch("doc");
    hosttest::DocumentFixture doc(0);
    Target(doc.Doc());
    // The start value shows that a failed call leaves the caller's string alone.
    std::string folder = "kept";
    PMString name;
    EXPECT_FALSE(GetJobDocumentFolderPath(folder));  // never saved: no file
    EXPECT_EQ(folder, "kept");
    GetDocumentBaseName(name);
    EXPECT_EQ(name.GetUTF8String(), "");

    ASSERT_EQ(SaveAs(doc.Doc(), dir / "Mailing.v2.indd"), 0);
    EXPECT_TRUE(GetJobDocumentFolderPath(folder));
    // The folder comes back with links resolved and a slash at its end, so the expected path is
    // made canonical too; the temporary folder may itself be reached through a link.
    EXPECT_EQ(folder, fs::canonical(dir).string() + "/");
    GetDocumentBaseName(name);
    // Only the last extension is cut, so the ".v2" inside the name survives.
    EXPECT_EQ(name.GetUTF8String(), "Mailing.v2");
    // A document's name is user data and must not be looked up in the string tables as if it were
    // a key.
    EXPECT_FALSE(name.IsTranslatable());

    // The client's name counts only for automated jobs, and only when set.
    SetP(Driver().clientBaseName, "Client_Name");
    GetDocumentBaseName(name);
    EXPECT_EQ(name.GetUTF8String(), "Mailing.v2");
    Driver().job.record.automated = 1;
    GetDocumentBaseName(name);
    EXPECT_EQ(name.GetUTF8String(), "Client_Name");
    // A zero length byte empties the client's name. The job is still automated, yet the document's
    // name is used again.
    Driver().clientBaseName[0] = 0;
    GetDocumentBaseName(name);
    EXPECT_EQ(name.GetUTF8String(), "Mailing.v2");
}

// The script answers the choosers in order: one file, then a cancel. The path is both input and
// output: a choice replaces it without the ".pdf", while a cancel returns false and leaves it as
// it was.
TEST_F(DriverOutputFiles, OutputChooserKeepsFolderAndBaseAndSkipsQuietAutomatedJobs) {
    hosttest::LoadUIScript(R"([ { "choose": "save", "file": "/tmp/out/Result.pdf" },
                                { "choose": "save", "cancel": true } ])");
    std::string path = "/tmp/start/old";
    EXPECT_TRUE(ChooseOutputPDFFile(path));
    EXPECT_EQ(path, "/tmp/out/Result");
    auto choosers = hosttest::UIEvents(host::ui::UIEvent::Kind::Chooser);
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers[0].filters, (std::vector<std::string>{"PDF (.pdf)"}));
    EXPECT_EQ(choosers[0].text, "Save PDF File");
    EXPECT_FALSE(ChooseOutputPDFFile(path));  // cancelled
    EXPECT_EQ(path, "/tmp/out/Result");

    Driver().job.record.automated = 1;  // no alerts asked for: not asked at all
    EXPECT_TRUE(ChooseOutputPDFFile(path));
    EXPECT_EQ(path, "/tmp/out/Result");
    // The count covers the accepted and the cancelled chooser; a third would mean that the
    // automated job had asked.
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Chooser).size(), 2u);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

// The limit applies to the name with its extension, which is added when the user leaves it out:
// "report" becomes "report.txt". A name that is too long raises one alert, returns false and keeps
// the earlier path.
TEST_F(DriverOutputFiles, ReportChooserRefusesNamesLongerThan31Characters) {
    std::vector<std::string> shown;
    // The sink stands in for the alert and answers 1. It refers to a local list, so it must not be
    // used after this test; TearDown resets it.
    GetDriverAlertSinks().show = [&shown](const PMString& text, const PMString&, const PMString&, const PMString&) {
        shown.push_back(text.GetUTF8String());
        return int16_t{1};
    };
    const std::string longName(28, 'r');  // 28 + ".txt" = 32 characters
    // The raw string is closed and reopened to splice the long name into the script.
    hosttest::LoadUIScript(R"([ { "choose": "save", "file": "/tmp/out/report" },
                                { "choose": "save", "file": "/tmp/out/)" + longName + R"(" } ])");
    std::string path;
    EXPECT_TRUE(ChooseReportFile(path));
    EXPECT_EQ(path, "/tmp/out/report.txt");
    const auto choosers = hosttest::UIEvents(host::ui::UIEvent::Kind::Chooser);
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers[0].filters, (std::vector<std::string>{"Text Filter (.txt)"}));
    EXPECT_EQ(choosers[0].text, "Save Report File");
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(ChooseReportFile(path));
    EXPECT_EQ(path, "/tmp/out/report.txt");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("\"" + longName + ".txt\""), std::string::npos) << shown[0];
}

// The last argument is a status from earlier work, and a successful rename hands it back: 7 stays
// 7 while the result is 0. A failed rename returns -10 here and puts the system's error in the
// result. A null source also hands the status back.
TEST_F(DriverOutputFiles, RenameWithStatus) {
    const fs::path dir = Scratch("rename");
    std::ofstream(dir / "a") << "x";
    const std::string a = (dir / "a").string(), b = (dir / "b").string(), missing = (dir / "none").string();
    int32_t result = -1;
    EXPECT_EQ(RenameFileWithStatus(a.c_str(), b.c_str(), &result, 7), 7);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(fs::exists(dir / "b"));
    EXPECT_EQ(RenameFileWithStatus(missing.c_str(), a.c_str(), &result, 0), -10);
    EXPECT_EQ(result, ENOENT);
    EXPECT_EQ(RenameFileWithStatus(nullptr, a.c_str(), &result, 5), 5);
    // The first rename moved this file away and both later calls name it as their target, so its
    // absence shows that neither created it.
    EXPECT_FALSE(fs::exists(dir / "a"));
}
