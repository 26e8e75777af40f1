// HTTP assets through the administrator's download service (its recording
// fake): when requests go out, what they carry, the outcome texts, the
// local names and what the asset list keeps.
#include <cstring>
#include <string>

#include "ReportsTestSupport.h"
#include "docops/import/LinkedTextFile.h"
#include "records/definitions/RecordDefinition.h"
#include "reports/assets/AssetResolution.h"
#include "reports/assets/HttpAssets.h"

namespace {

using namespace reportstest;

struct Outcome {
    std::string path;
    uint8_t found = 0;
    AssetLocation location;
};

class HttpAssets : public ReportsHost {
protected:
    HttpAssets() {
        AppPrefs().httpLinksEnabled = 1;
        fs::create_directories(s / "job");
        JobSourceFile() = IDFile((s / "job" / "job.indd").string());
        Control(kAdministratorIID)->ClearCalls();
    }
    ~HttpAssets() override { AppPrefs().httpLinksEnabled = 0; }

    Outcome Resolve(const std::string& url, int32_t mode, bool collect = false) {
        char data[kAssetDataTextSize] = {};
        std::strncpy(data, url.c_str(), sizeof data - 1);
        AssetRequest request;
        request.document = doc.Doc();
        request.dataText = data;
        request.callerFolder = "";
        request.httpMode = mode;
        request.collect = collect;
        char path[kAssetPathBufferSize] = {};
        Outcome outcome;
        AssetAnswer answer;
        answer.path = path;
        answer.found = &outcome.found;
        answer.location = &outcome.location;
        EXPECT_EQ(ResolveAssetFile(request, answer, 0), 0);
        outcome.path = path;
        return outcome;
    }
    std::vector<std::string> Requests() const { return Control(kAdministratorIID)->Notes(); }
    fs::path Assets() const { return s / "job" / "HTTP-ASSETS"; }
    size_t FilesInAssets() const {
        if (!fs::exists(Assets())) return 0;
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator(Assets())) n += entry.is_regular_file() || entry.is_symlink();
        return n;
    }

    Scratch s;
    hosttest::DocumentFixture doc;
};

// A text link's article named by a URL takes the same road as a picture:
// downloaded once into the assets folder, then read from there.
TEST_F(HttpAssets, ALinkedTextFileNamedByAUrlIsFetchedThroughTheAssetRoute) {
    const std::string url = "https://example.test/texts/intro.txt";
    int16_t ask = 0, abort = 0;
    PMString text;
    EXPECT_EQ(LoadLinkedTextFile(PMString(url.c_str(), PMString::kNoTranslate), doc.DB(), 1, 0, nullptr, nullptr,
                                 &ask, nullptr, nullptr, &abort, &text),
              0);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].rfind("0 " + url + " -> " + (Assets() / HttpAssetFileName(url)).string(), 0), 0u)
        << Requests()[0];
    EXPECT_NE(text.GetUTF8String().find("asset " + url), std::string::npos) << text.GetUTF8String();
    // Without HTTP links the URL is no file.
    AppPrefs().httpLinksEnabled = 0;
    EXPECT_EQ(LoadLinkedTextFile(PMString("https://example.test/other.txt", PMString::kNoTranslate), doc.DB(), 1, 1,
                                 nullptr, nullptr, &ask, nullptr, nullptr, &abort, &text),
              1);
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(HttpAssets, ADownloadLandsInTheAssetsFolderAndIsRequestedOnce) {
    const std::string url = "https://example.test/img/a 1.jpg";
    const Outcome first = Resolve(url, 1);
    EXPECT_EQ(first.found, 1);
    EXPECT_EQ(first.location.code, 200);
    EXPECT_EQ(first.location.message.GetUTF8String(), "HTTP STATUS: OK");
    const fs::path expected = Assets() / HttpAssetFileName(url);
    EXPECT_EQ(first.path, expected.string());
    EXPECT_EQ(first.location.file.GetPath(), expected.string());
    ASSERT_TRUE(fs::is_regular_file(expected));
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0], "0 https://example.test/img/a%201.jpg -> " + expected.string());

    const auto calls = Control(kAdministratorIID)->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 1322);
    EXPECT_EQ(calls[0].preset, -1018);

    const Outcome again = Resolve(url, 1);
    EXPECT_EQ(again.found, 1);
    EXPECT_EQ(again.path, expected.string());
    EXPECT_EQ(Requests().size(), 1u);  // the file is there: no second request
    EXPECT_EQ(Control(kAdministratorIID)->Calls().size(), 1u);
}

TEST_F(HttpAssets, ATestOnlyAsksAndWritesNothing) {
    const Outcome tested = Resolve("http://example.test/a.jpg", kHttpModeTest);
    EXPECT_EQ(tested.found, 0);
    EXPECT_EQ(tested.path, "");
    EXPECT_EQ(tested.location.code, 200);
    EXPECT_EQ(tested.location.message.GetUTF8String(), "HTTP STATUS: OK");
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].rfind("-1 http://example.test/a.jpg", 0), 0u);
    EXPECT_EQ(FilesInAssets(), 0u);
}

TEST_F(HttpAssets, FailedRequestsLeaveNoFile) {
    struct Case {
        const char* url;
        int32_t code;
        const char* message;
    } cases[] = {
        {"http://example.test/status/404/a.jpg", 404, "HTTP STATUS: Error 404"},
        {"https://example.test/status/500/b.jpg", 500, "HTTP STATUS: Error 500"},
        {"http://unreachable.invalid/c.jpg", 6, "cURL ERROR: 6 - Could not resolve host"},
    };
    for (const Case& c : cases) {
        const Outcome failed = Resolve(c.url, 1);
        EXPECT_EQ(failed.found, 0) << c.url;
        EXPECT_EQ(failed.path, "");
        EXPECT_EQ(failed.location.code, c.code);
        EXPECT_EQ(failed.location.message.GetUTF8String(), c.message);
    }
    EXPECT_EQ(FilesInAssets(), 0u);
    EXPECT_EQ(Requests().size(), 3u);
}

TEST_F(HttpAssets, OnlyHttpUrlsWhileLinksAreEnabled) {
    Resolve("ftp://example.test/a.jpg", 1);
    Resolve("http:/", kHttpModeNone);
    Resolve("https://example.test/a.jpg", kHttpModeNone);
    AppPrefs().httpLinksEnabled = 0;
    const Outcome off = Resolve("https://example.test/a.jpg", 1);
    EXPECT_EQ(off.found, 0);
    EXPECT_TRUE(Control(kAdministratorIID)->Calls().empty());
    AppPrefs().httpLinksEnabled = 1;
    EXPECT_EQ(Resolve("HTTPS://example.test/a.jpg", 1).found, 1);  // the scheme in any case
    EXPECT_EQ(Control(kAdministratorIID)->Calls().size(), 1u);
}

TEST_F(HttpAssets, LocalNamesAreSafeAndDistinct) {
    const std::string a = HttpAssetFileName("http://h.test/x/a-b");
    const std::string b = HttpAssetFileName("http://h.test/x/a/b");
    EXPECT_NE(a, b);
    EXPECT_NE(HttpAssetFileName("http://h.test/p.jpg?size=1"), HttpAssetFileName("http://h.test/p.jpg?size=2"));
    EXPECT_EQ(HttpAssetFileName("http://h.test/p.jpg?size=1").size(), std::string("p-").size() + 16 + 4);
    EXPECT_EQ(HttpAssetFileName("http://h.test/p.jpg").substr(0, 2), "p-");
    EXPECT_EQ(HttpAssetFileName("http://h.test/p.jpg").substr(18), ".jpg");  // the extension stays last
    for (const char* url : {"http://h.test/..", "http://h.test/a/..%2F..%2Fx", "http://h.test/w*i?l\"d<c>a|r:d\\",
                            "http://h.test/", "http://h.test", "http://h.test/.hidden"}) {
        const std::string name = HttpAssetFileName(url);
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_"),
                  std::string::npos)
            << url;
        EXPECT_NE(name.front(), '.') << url;
    }
    const std::string longName = HttpAssetFileName("http://h.test/" + std::string(300, 'n') + ".jpeg");
    EXPECT_EQ(longName.size(), 100u + 17u);
    EXPECT_EQ(longName.substr(longName.size() - 5), ".jpeg");

    // Both download, each into its own file inside the folder.
    const Outcome first = Resolve("http://h.test/x/a-b", 1);
    const Outcome second = Resolve("http://h.test/x/a/b", 1);
    ASSERT_EQ(first.found, 1);
    ASSERT_EQ(second.found, 1);
    EXPECT_NE(first.path, second.path);
    EXPECT_EQ(FilesInAssets(), 2u);
    const Outcome odd = Resolve("http://h.test/..%2F..%2Fjob.indd", 1);
    ASSERT_EQ(odd.found, 1);
    EXPECT_EQ(fs::path(odd.path).parent_path(), Assets());
}

TEST_F(HttpAssets, ALinkTheDownloadLeftIsNotUsed) {
    s.File("job/outside.pdf");
    const Outcome linked = Resolve("http://h.test/link-out/a.pdf", 1);
    EXPECT_EQ(linked.found, 0);
    EXPECT_EQ(linked.path, "");
    EXPECT_EQ(FilesInAssets(), 0u);  // and it is gone
    EXPECT_TRUE(fs::exists(s / "job/outside.pdf"));

    // A link already sitting at the name is not taken for the file either.
    const std::string url = "http://h.test/b.pdf";
    fs::create_directories(Assets());
    fs::create_symlink(s / "job/outside.pdf", Assets() / HttpAssetFileName(url));
    const Outcome replaced = Resolve(url, 1);
    EXPECT_EQ(replaced.found, 1);
    EXPECT_FALSE(fs::is_symlink(replaced.path));
    EXPECT_EQ(Requests().size(), 2u);
}

TEST_F(HttpAssets, CollectingKeepsTheOutcomeAndAsksOnce) {
    ASSERT_EQ(BeginAssetUseList(nullptr, 0), 0);
    const Outcome tested = Resolve("http://h.test/t.jpg", kHttpModeTest, true);
    EXPECT_EQ(tested.found, 0);
    const Outcome missing = Resolve("http://h.test/status/404/m.jpg", 1, true);
    EXPECT_EQ(missing.found, 0);
    const Outcome fetched = Resolve("http://h.test/f.jpg", 1, true);
    EXPECT_EQ(fetched.found, 1);
    ASSERT_EQ(AssetCount(), 3);
    EXPECT_EQ(Requests().size(), 3u);

    // Known now: no further requests, whatever the letter case.
    EXPECT_EQ(Resolve("HTTP://H.TEST/F.JPG", 1, true).found, 1);
    EXPECT_EQ(Resolve("http://h.test/status/404/m.jpg", 1, true).found, 0);
    EXPECT_EQ(Requests().size(), 3u);

    // The asset-use rows show what preflight shows: a URL only tested is OK.
    ExtractionRecord link{};
    link.name[0] = 5;
    std::memcpy(link.name + 1, "Photo", 5);
    link.type = 1;
    const char* texts[] = {"http://h.test/t.jpg", "http://h.test/status/404/m.jpg", "http://h.test/f.jpg"};
    const char* statuses[] = {"OK", "Missing", "OK"};
    const int32_t codes[] = {200, 404, 200};
    for (int32_t i = 0; i < 3; ++i)
        AddAssetUse(&link, 1, reinterpret_cast<const uint8_t*>(texts[i]), static_cast<int32_t>(std::strlen(texts[i])),
                    0, i, nullptr, 0);
    for (int32_t i = 0; i < 3; ++i) {
        AssetUseRow row;
        ASSERT_EQ(GetAssetUseRow(i, 0, &row), 1) << i;
        EXPECT_EQ(row.status.GetUTF8String(), statuses[i]) << i;
        EXPECT_EQ(row.locationCode, codes[i]) << i;
    }
}

}  // namespace
