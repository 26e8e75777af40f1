// HTTP assets through the administrator's download service (the real
// plug-in, against a loopback server): when requests go out, what they
// carry, the outcome texts, the local names and what the asset list keeps.
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "BusTestSupport.h"
#include "ReportsTestSupport.h"
#include "docops/import/LinkedTextFile.h"
#include "records/definitions/RecordDefinition.h"
#include "reports/assets/AssetResolution.h"
#include "reports/assets/HttpAssets.h"

namespace {

using namespace reportstest;

using HttpOutcome = ResolvedAsset;

// "/status/<code>/..." answers that code with an error page; "/to?<url>"
// redirects there; anything else answers "asset <target>".
bustest::HttpReply ServeAsset(const bustest::HttpRequest& request) {
    const std::string status = "/status/";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // std::stoi then stops at the next slash: "/status/404/a.jpg" gives 404.
    if (request.target.rfind(status, 0) == 0)
        return bustest::HttpReply{std::stoi(request.target.substr(status.size())), "error page"};
    if (request.target.rfind("/to?", 0) == 0) {
        bustest::HttpReply reply{302, ""};
        // Everything after the four characters "/to?" becomes the redirect target unchanged, so a
        // test can name any scheme there.
        reply.location = request.target.substr(4);
        return reply;
    }
    return bustest::HttpReply{200, "asset " + request.target};
}

std::string DownloadedText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HttpAssets : public ReportsHost {
protected:
    // The members below, the server and scratch folder among them, are built before this body
    // runs. The assets folder is derived from the job file's folder, so the job file must be set
    // before anything is resolved.
    HttpAssets() {
        AppPrefs().httpLinksEnabled = 1;
        fs::create_directories(s / "job");
        JobSourceFile() = IDFile((s / "job" / "job.indd").string());
    }
    // The preference is global and outlives the fixture, so it is switched off again for the tests
    // that follow.
    ~HttpAssets() override { AppPrefs().httpLinksEnabled = 0; }

    HttpOutcome Resolve(const std::string& url, int32_t mode, bool collect = false) {
        return ResolveDataText(doc.Doc(), url, mode, collect);
    }
    std::string Url(const std::string& target) const { return server.BaseUrl() + target; }
    std::vector<bustest::HttpRequest> Requests() const { return server.Requests(); }
    fs::path Assets() const { return s / "job" / "HTTP-ASSETS"; }
    // The folder is not there until something is downloaded, and iterating a missing one would
    // throw. Links are counted separately because is_regular_file follows them and would overlook
    // a dangling one.
    size_t FilesInAssets() const {
        if (!fs::exists(Assets())) return 0;
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator(Assets())) n += entry.is_regular_file() || entry.is_symlink();
        return n;
    }

    bustest::LoopbackHttpServer server{&ServeAsset};
    Scratch s;
    hosttest::DocumentFixture doc;
};

// A text link's article named by a URL takes the same road as a picture:
// downloaded once into the assets folder, then read from there.
TEST_F(HttpAssets, ALinkedTextFileNamedByAUrlIsFetchedThroughTheAssetRoute) {
    const std::string url = Url("/texts/intro.txt");
    int16_t ask = 0, abort = 0;
    PMString text;
    EXPECT_EQ(LoadLinkedTextFile(PMString(url.c_str(), PMString::kNoTranslate), doc.DB(), 1, 0, nullptr, nullptr,
                                 &ask, nullptr, nullptr, &abort, &text),
              0);
    // The text is loaded with status 0 after a single GET. With the preference off, a different
    // URL gives 1 and this count stays the same, so the refusal comes before any request.
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].method, "GET");
    EXPECT_EQ(Requests()[0].target, "/texts/intro.txt");
    EXPECT_TRUE(fs::is_regular_file(Assets() / HttpAssetFileName(url)));
    EXPECT_NE(text.GetUTF8String().find("asset /texts/intro.txt"), std::string::npos) << text.GetUTF8String();
    // Without HTTP links the URL is no file.
    AppPrefs().httpLinksEnabled = 0;
    EXPECT_EQ(LoadLinkedTextFile(PMString(Url("/other.txt").c_str(), PMString::kNoTranslate), doc.DB(), 1, 1,
                                 nullptr, nullptr, &ask, nullptr, nullptr, &abort, &text),
              1);
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(HttpAssets, ADownloadLandsInTheAssetsFolderAndIsRequestedOnce) {
    const std::string url = Url("/img/a 1.jpg");
    const HttpOutcome first = Resolve(url, 1);
    EXPECT_EQ(first.found, 1);
    EXPECT_EQ(first.location.code, 200);
    EXPECT_EQ(first.location.message.GetUTF8String(), "HTTP STATUS: OK");
    // The local name is computed from the URL as written, with its space, while the request
    // carries "%201" in place of " 1". Both sides must use the unescaped form or the second lookup
    // would miss the file.
    const fs::path expected = Assets() / HttpAssetFileName(url);
    EXPECT_EQ(first.path, expected.string());
    EXPECT_EQ(first.location.file.GetPath(), expected.string());
    ASSERT_TRUE(fs::is_regular_file(expected));
    EXPECT_EQ(DownloadedText(expected), "asset /img/a%201.jpg");
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].method, "GET");
    EXPECT_EQ(Requests()[0].target, "/img/a%201.jpg");
    EXPECT_EQ(Requests()[0].ifModifiedSince, -1);

    // Collecting is off in both calls, so what answers here is the file on disk and not the asset
    // list.
    const HttpOutcome again = Resolve(url, 1);
    EXPECT_EQ(again.found, 1);
    EXPECT_EQ(again.path, expected.string());
    EXPECT_EQ(Requests().size(), 1u);  // the file is there: no second request
}

TEST_F(HttpAssets, ATestOnlyAsksAndWritesNothing) {
    const HttpOutcome tested = Resolve(Url("/a.jpg"), kHttpModeTest);
    // `found` means that a local file can be used, not that the server has one. A test therefore
    // reports 0 and an empty path together with code 200.
    EXPECT_EQ(tested.found, 0);
    EXPECT_EQ(tested.path, "");
    EXPECT_EQ(tested.location.code, 200);
    EXPECT_EQ(tested.location.message.GetUTF8String(), "HTTP STATUS: OK");
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].method, "HEAD");
    EXPECT_EQ(Requests()[0].target, "/a.jpg");
    EXPECT_EQ(FilesInAssets(), 0u);
}

// The code field carries two kinds of number: an HTTP status when the server answered, and a cURL
// error when no answer came. The message prefix tells which. The ".invalid" domain is reserved and
// never resolves, so the last case needs no network.
TEST_F(HttpAssets, FailedRequestsLeaveNoFile) {
    struct Case {
        std::string url;
        int32_t code;
        const char* message;
    } cases[] = {
        {Url("/status/404/a.jpg"), 404, "HTTP STATUS: Error 404"},
        {Url("/status/500/b.jpg"), 500, "HTTP STATUS: Error 500"},
        {"http://unreachable.invalid/c.jpg", 6, "cURL ERROR: 6 - Couldn't resolve host name"},
    };
    for (const Case& c : cases) {
        const HttpOutcome failed = Resolve(c.url, 1);
        EXPECT_EQ(failed.found, 0) << c.url;
        EXPECT_EQ(failed.path, "");
        EXPECT_EQ(failed.location.code, c.code);
        EXPECT_EQ(failed.location.message.GetUTF8String(), c.message);
    }
    EXPECT_EQ(FilesInAssets(), 0u);
    EXPECT_EQ(Requests().size(), 2u);  // the unresolvable host is never reached
}

TEST_F(HttpAssets, OnlyHttpUrlsWhileLinksAreEnabled) {
    const std::string address = server.BaseUrl().substr(std::string("http://").size());
    Resolve("ftp://" + address + "/a.jpg", 1);
    Resolve("http:/", kHttpModeNone);
    Resolve(Url("/a.jpg"), kHttpModeNone);
    AppPrefs().httpLinksEnabled = 0;
    const HttpOutcome off = Resolve(Url("/a.jpg"), 1);
    EXPECT_EQ(off.found, 0);
    // Four attempts have been made by now: a foreign scheme, a truncated one, mode none, and a
    // good URL with links switched off. None may reach the server.
    EXPECT_TRUE(Requests().empty());
    AppPrefs().httpLinksEnabled = 1;
    EXPECT_EQ(Resolve("HTTP://" + address + "/a.jpg", 1).found, 1);  // the scheme in any case
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(HttpAssets, LocalNamesAreSafeAndDistinct) {
    const std::string a = HttpAssetFileName("http://h.test/x/a-b");
    const std::string b = HttpAssetFileName("http://h.test/x/a/b");
    EXPECT_NE(a, b);
    EXPECT_NE(HttpAssetFileName("http://h.test/p.jpg?size=1"), HttpAssetFileName("http://h.test/p.jpg?size=2"));
    // The layout is stem, hyphen, 16 characters, extension: 2 + 16 + 4 = 22 for "p-" and ".jpg".
    // The query does not appear in the name itself, but the 16 characters differ with it, which
    // keeps size=1 and size=2 apart.
    EXPECT_EQ(HttpAssetFileName("http://h.test/p.jpg?size=1").size(), std::string("p-").size() + 16 + 4);
    EXPECT_EQ(HttpAssetFileName("http://h.test/p.jpg").substr(0, 2), "p-");
    EXPECT_EQ(HttpAssetFileName("http://h.test/p.jpg").substr(18), ".jpg");  // the extension stays last
    // These URLs have dots, encoded slashes, reserved characters or no file name at all. Each must
    // still give a name from the plain character set that does not begin with a dot.
    for (const char* url : {"http://h.test/..", "http://h.test/a/..%2F..%2Fx", "http://h.test/w*i?l\"d<c>a|r:d\\",
                            "http://h.test/", "http://h.test", "http://h.test/.hidden"}) {
        const std::string name = HttpAssetFileName(url);
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_"),
                  std::string::npos)
            << url;
        EXPECT_NE(name.front(), '.') << url;
    }
    const std::string longName = HttpAssetFileName("http://h.test/" + std::string(300, 'n') + ".jpeg");
    // The hyphen and the 16 characters take 17, which leaves 100 for stem and extension together.
    // ".jpeg" uses 5 of them, so the 300 letters are cut to 95 and the extension survives.
    EXPECT_EQ(longName.size(), 100u + 17u);
    EXPECT_EQ(longName.substr(longName.size() - 5), ".jpeg");

    // Both download, each into its own file inside the folder.
    const HttpOutcome first = Resolve(Url("/x/a-b"), 1);
    const HttpOutcome second = Resolve(Url("/x/a/b"), 1);
    ASSERT_EQ(first.found, 1);
    ASSERT_EQ(second.found, 1);
    EXPECT_NE(first.path, second.path);
    EXPECT_EQ(FilesInAssets(), 2u);
    // "%2F" would become a slash if decoded and lead out to job.indd, so the parent folder is
    // compared, not just the success.
    const HttpOutcome odd = Resolve(Url("/..%2F..%2Fjob.indd"), 1);
    ASSERT_EQ(odd.found, 1);
    EXPECT_EQ(fs::path(odd.path).parent_path(), Assets());
}

TEST_F(HttpAssets, NothingOutsideTheAssetsFolderIsReachedOrUsed) {
    // A redirect to a local file is not followed: nothing arrives.
    const fs::path outside = s.File("job/outside.pdf", "outside");
    const HttpOutcome redirected = Resolve(Url("/to?file://" + outside.string()), 1);
    EXPECT_EQ(redirected.found, 0);
    EXPECT_EQ(redirected.path, "");
    EXPECT_EQ(redirected.location.code, 1);
    EXPECT_EQ(FilesInAssets(), 0u);
    EXPECT_EQ(DownloadedText(outside), "outside");

    // A link already sitting at the name is not taken for the file either.
    const std::string url = Url("/b.pdf");
    fs::create_directories(Assets());
    // The link points at an existing file, so a plain existence check would follow it and skip the
    // download.
    fs::create_symlink(s / "job/outside.pdf", Assets() / HttpAssetFileName(url));
    const HttpOutcome replaced = Resolve(url, 1);
    EXPECT_EQ(replaced.found, 1);
    EXPECT_FALSE(fs::is_symlink(replaced.path));
    EXPECT_EQ(DownloadedText(replaced.path), "asset /b.pdf");
    EXPECT_EQ(DownloadedText(outside), "outside");
    // One request for the redirect and one for b.pdf: the link did not count as a local copy.
    EXPECT_EQ(Requests().size(), 2u);
}

TEST_F(HttpAssets, CollectingKeepsTheOutcomeAndAsksOnce) {
    // The asset list has to be started before anything is resolved with collecting on, since that
    // is where the outcomes are kept.
    ASSERT_EQ(BeginAssetUseList(nullptr, 0), 0);
    const std::string t = Url("/t.jpg");
    const std::string m = Url("/status/404/m.jpg");
    const std::string f = Url("/f.jpg");
    const HttpOutcome tested = Resolve(t, kHttpModeTest, true);
    EXPECT_EQ(tested.found, 0);
    const HttpOutcome missing = Resolve(m, 1, true);
    EXPECT_EQ(missing.found, 0);
    const HttpOutcome fetched = Resolve(f, 1, true);
    EXPECT_EQ(fetched.found, 1);
    ASSERT_EQ(AssetCount(), 3);
    EXPECT_EQ(Requests().size(), 3u);

    // Known now: no further requests, whatever the letter case.
    std::string upper = f;
    // Host and path are raised too, not just the scheme. The server would answer a different
    // target if asked, so the unchanged request count shows that the list was matched without
    // regard to case. The cast matters because std::toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Resolve(upper, 1, true).found, 1);
    EXPECT_EQ(Resolve(m, 1, true).found, 0);
    EXPECT_EQ(Requests().size(), 3u);

    // The asset-use rows show what preflight shows: a URL only tested is OK.
    ExtractionRecord link{};
    link.name[0] = 5;
    std::memcpy(link.name + 1, "Photo", 5);
    link.type = 1;
    const char* texts[] = {t.c_str(), m.c_str(), f.c_str()};
    const char* statuses[] = {"OK", "Missing", "OK"};
    const int32_t codes[] = {200, 404, 200};
    for (int32_t i = 0; i < 3; ++i)
        AddAssetUse(&link, 1, reinterpret_cast<const uint8_t*>(texts[i]), static_cast<int32_t>(std::strlen(texts[i])),
                    0, i, nullptr, 0);
    // The status follows the stored code and not `found`: the first URL was only tested and has no
    // file, yet its 200 reads "OK", while 404 reads "Missing".
    for (int32_t i = 0; i < 3; ++i) {
        AssetUseRow row;
        ASSERT_EQ(GetAssetUseRow(i, 0, &row), 1) << i;
        EXPECT_EQ(row.status.GetUTF8String(), statuses[i]) << i;
        EXPECT_EQ(row.locationCode, codes[i]) << i;
    }
}

}  // namespace
