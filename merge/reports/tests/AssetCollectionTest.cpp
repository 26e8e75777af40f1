// The asset collection and its XML log: the log byte for byte, distinct
// destinations, well-formed values, failures of the log, HTTP assets that
// were only tested, verification, progress and the end of a bus-started
// preflight.
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "BusTestSupport.h"
#include "ReportsTestSupport.h"
#include "docops/place/ProbePlace.h"
#include "engine/run/output/FileOutputJob.h"
#include "reports/assets/AssetCollection.h"
#include "reports/assets/AssetProgress.h"
#include "reports/assets/AssetResolution.h"
#include "reports/assets/HttpAssets.h"

namespace {

using namespace reportstest;

const std::string kAssetsHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<assets>\n";
const std::string kAssetsTail = "</assets>\n";

PMString AssetUtf8Text(const std::string& text) { return PMString::FromUTF8(text, nullptr, PMString::kNoTranslate); }

std::string CollectedText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every log a test writes must be well-formed XML.
bool AssetLogWellFormed(const fs::path& log) {
    const std::string command = "xmllint --noout '" + log.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

std::string AssetRow(const std::string& name, const std::string& src, const std::string& dest,
                 const std::string& status) {
    return "\t<asset name=\"" + name + "\" src=\"" + src + "\" dest=\"" + dest + "\" status=\"" + status +
           "\"></asset>\n";
}

class AssetCollection : public ReportsHost {
protected:
    void Add(const std::string& dataText, const fs::path& path) {
        AddAsset(AssetUtf8Text(dataText), AssetUtf8Text(path.string()), 1, 0, nullptr, nullptr);
    }
    fs::path Log() const { return s / "out" / "assets.xml"; }
    Scratch s;
};

TEST_F(AssetCollection, TheLogListsEveryAssetByteForByte) {
    const fs::path picture = s.File("src/a&b.png", "picture");
    Add("a&b.png", picture);
    Add("missing \"one\".jpg", fs::path());
    Add("<gone>.pdf", s / "src" / "gone.pdf");

    ASSERT_EQ(CollectAssets(Log().c_str(), -1, 0, 1), 0);
    const std::string out = (s / "out").string();
    EXPECT_EQ(CollectedText(Log()),
              kAssetsHead + AssetRow("a&amp;b.png", (s / "src/a&amp;b.png").string(), out + "/a&amp;b.png", "OK") +
                  AssetRow("missing &quot;one&quot;.jpg", "", "", "MISSING") +
                  AssetRow("&lt;gone>.pdf", (s / "src/gone.pdf").string(), out + "/gone.pdf", "IOERROR") + kAssetsTail);
    EXPECT_EQ(CollectedText(s / "out" / "a&b.png"), "picture");
    EXPECT_TRUE(AssetLogWellFormed(Log()));

    // A second run replaces the log.
    ClearAssetList();
    ASSERT_EQ(CollectAssets(Log().c_str(), -1, 0, 0), 0);
    EXPECT_EQ(CollectedText(Log()), kAssetsHead + kAssetsTail);  // an empty list: head and tail only
    EXPECT_TRUE(AssetLogWellFormed(Log()));
}

TEST_F(AssetCollection, SameNamesGetDistinctDestinations) {
    const fs::path first = s.File("one/p.png", "first");
    const fs::path second = s.File("two/p.png", "second");
    const fs::path third = s.File("three/p.png", "third");
    const fs::path own = s.File("out/here.png", "already here");
    const fs::path logNamed = s.File("one/assets.xml", "an asset named like the log");
    const fs::path plain = s.File("two/README", "plain");
    Add("first", first);
    Add("second", second);
    Add("again", first);  // the same source: the same destination
    Add("third", third);
    Add("here", own);     // already in the folder: not copied onto itself
    Add("log", logNamed);
    Add("readme", plain);
    Add("readme too", s.File("three/README", "plain too"));

    ASSERT_EQ(CollectAssets(Log().c_str(), -1, 0, 0), 0);
    const fs::path out = s / "out";
    EXPECT_EQ(CollectedText(Log()),
              kAssetsHead + AssetRow("first", first.string(), (out / "p.png").string(), "OK") +
                  AssetRow("second", second.string(), (out / "p-2.png").string(), "OK") +
                  AssetRow("again", first.string(), (out / "p.png").string(), "OK") +
                  AssetRow("third", third.string(), (out / "p-3.png").string(), "OK") +
                  AssetRow("here", own.string(), own.string(), "OK") +
                  AssetRow("log", logNamed.string(), (out / "assets-2.xml").string(), "OK") +
                  AssetRow("readme", plain.string(), (out / "README").string(), "OK") +
                  AssetRow("readme too", (s / "three/README").string(), (out / "README-2").string(), "OK") +
                  kAssetsTail);
    EXPECT_EQ(CollectedText(out / "p.png"), "first");
    EXPECT_EQ(CollectedText(out / "p-2.png"), "second");
    EXPECT_EQ(CollectedText(out / "p-3.png"), "third");
    EXPECT_EQ(CollectedText(own), "already here");
    EXPECT_EQ(CollectedText(out / "assets-2.xml"), "an asset named like the log");
    EXPECT_TRUE(AssetLogWellFormed(Log()));
}

TEST_F(AssetCollection, ValuesXmlCannotCarryAreWrittenSafely) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain name.jpg", "plain name.jpg"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a&b<c\"d>e'f", "a&amp;b&lt;c&quot;d>e'f"},
        {"tab\there\nline\rret", "tab&#9;here&#10;line&#13;ret"},
        {std::string("nul\0bel\x07", 8) + "esc\x1b", "nul\xEF\xBF\xBD" "bel\xEF\xBF\xBD" "esc\xEF\xBF\xBD"},
        {"bad \xC3 \xFF \xC0\xAF \xED\xA0\x80 end", "bad \xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD "
                                                 "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD end"},
        {"\xEF\xBF\xBE", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeAssetXmlValue(c.in), c.out) << c.in;

    const fs::path odd = s.File("src/odd\tname\x01.png", "odd");
    Add("line\nbreak & \x02", odd);
    ASSERT_EQ(CollectAssets(Log().c_str(), -1, 0, 0), 0);
    EXPECT_TRUE(AssetLogWellFormed(Log()));
    EXPECT_NE(CollectedText(Log()).find("name=\"line&#10;break &amp; \xEF\xBF\xBD\""), std::string::npos);
    EXPECT_EQ(CollectedText(s / "out" / "odd\tname\x01.png"), "odd");
}

TEST_F(AssetCollection, ALogThatCannotBeWrittenAnswersFFFF) {
    const fs::path picture = s.File("src/p.png", "picture");
    Add("p.png", picture);

    // Only a regular file is replaced: a folder or a link at the log path
    // stays, and nothing is copied.
    fs::create_directories(s / "out" / "assets.xml");
    EXPECT_EQ(CollectAssets(Log().c_str(), -1, 0, 0), kCollectAssetsFailed);
    EXPECT_TRUE(fs::is_directory(Log()));
    fs::remove(Log());
    const fs::path elsewhere = s.File("elsewhere.txt", "keep me");
    fs::create_symlink(elsewhere, Log());
    EXPECT_EQ(CollectAssets(Log().c_str(), -1, 0, 0), kCollectAssetsFailed);
    EXPECT_EQ(CollectedText(elsewhere), "keep me");
    EXPECT_FALSE(fs::exists(s / "out" / "p.png"));
    fs::remove(Log());
    // A folder that cannot be made.
    const std::string underFile = (s / "elsewhere.txt" / "assets.xml").string();
    EXPECT_EQ(CollectAssets(underFile.c_str(), -1, 0, 0), kCollectAssetsFailed);

    // A regular file there is replaced.
    s.File("out/assets.xml", "stale log");
    EXPECT_EQ(CollectAssets(Log().c_str(), -1, 0, 0), 0);
    EXPECT_EQ(CollectedText(Log()).rfind(kAssetsHead, 0), 0u);

    // A head that cannot be written ends the call before any copy; lines
    // after a head that fits fail too, and the run reports it at its end.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    for (const rlim_t limit : {rlim_t{10}, rlim_t{kAssetsHead.size()}}) {
        fs::remove_all(s / "out");
        rlimit small = saved;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
        const int16_t result = CollectAssets(Log().c_str(), -1, 0, 0);
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(result, kCollectAssetsFailed) << limit;
        EXPECT_EQ(CollectedText(Log()), kAssetsHead.substr(0, limit)) << limit;
        if (limit < kAssetsHead.size()) EXPECT_FALSE(fs::exists(s / "out" / "p.png"));
    }
    sigaction(SIGXFSZ, &previous, nullptr);

    // Without a log path nothing is written or copied.
    fs::remove_all(s / "out");
    EXPECT_EQ(CollectAssets("", -1, 0, 0), 0);
    EXPECT_EQ(CollectAssets(nullptr, -1, 0, 0), 0);
    EXPECT_FALSE(fs::exists(s / "out"));
}

TEST_F(AssetCollection, VerificationMarksEachFileAndClosesTheProbe) {
    const fs::path good = s / "src" / "good.png";
    fs::create_directories(good.parent_path());
    fs::copy_file(fs::path(REPORTS_FIXTURE_DIR) / "picture.png", good);
    const fs::path bad = s / "src" / "bad.png";
    fs::copy_file(fs::path(REPORTS_FIXTURE_DIR) / "truncated.png", bad);
    Add("good.png", good);
    Add("bad.png", bad);
    Add("never.png", fs::path());

    // Verification runs also without a log.
    ASSERT_EQ(CollectAssets("", -1, 1, 0), 0);
    EXPECT_EQ(GetProbeDocument().GetDataBase(), nullptr);
    const int32_t statuses[] = {1, 2, 0};
    for (int32_t i = 0; i < 3; ++i) {
        AssetLocation location;
        ASSERT_EQ(GetNthAsset(i, nullptr, nullptr, nullptr, nullptr, &location), 1);
        EXPECT_EQ(location.status, statuses[i]) << i;
    }

    // The probe document the checks placed into is closed and forgotten.
    EXPECT_EQ(TestPlaceFile(IDFile(good.string())), 0);
    EXPECT_NE(GetProbeDocument().GetDataBase(), nullptr);
    CloseProcessingDocument();
    EXPECT_EQ(GetProbeDocument().GetDataBase(), nullptr);
    EXPECT_EQ(GetProbeFrame().GetDataBase(), nullptr);
}

TEST_F(AssetCollection, ProgressUpdatesAtEachTenthOfTheList) {
    const struct {
        int32_t count;
        std::vector<int32_t> entries;
    } cases[] = {
        {25, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}},
        {5, {0, 1, 2, 3, 4}},
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {1, {0}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> updated;
        for (int32_t index = 0; index < c.count; ++index)
            if (AssetProgressPercent(index, c.count) != 0) updated.push_back(index);
        EXPECT_EQ(updated, c.entries) << c.count;
    }
    EXPECT_EQ(AssetProgressPercent(0, 25), 1);  // an update, never a fresh window
    EXPECT_EQ(AssetProgressPercent(24, 25), 96);
    EXPECT_EQ(AssetProgressPercent(0, 0), 0);
}

TEST_F(AssetCollection, OnlyTestedHttpAssetsAreDownloadedFirst) {
    bustest::LoopbackHttpServer server([](const bustest::HttpRequest& request) {
        return bustest::HttpReply{200, "asset " + request.target};
    });
    AppPrefs().httpLinksEnabled = 1;
    fs::create_directories(s / "job");
    JobSourceFile() = IDFile((s / "job" / "job.indd").string());
    hosttest::DocumentFixture doc;
    const std::string url = server.BaseUrl() + "/img/photo.jpg";
    // Tested only, by a caller that asks for no outcome: the list keeps it.
    ASSERT_EQ(ResolveDataText(doc.Doc(), url, kHttpModeTest, true, false).found, 0);
    ASSERT_EQ(AssetCount(), 1);

    ASSERT_EQ(CollectAssets(Log().c_str(), 1, 0, 0), 0);
    AppPrefs().httpLinksEnabled = 0;
    const fs::path local = s / "job" / "HTTP-ASSETS" / HttpAssetFileName(url);
    PMString stored;
    ASSERT_EQ(GetNthAsset(0, nullptr, &stored, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(stored.GetUTF8String(), local.string());
    const fs::path copy = s / "out" / HttpAssetFileName(url);
    EXPECT_EQ(CollectedText(copy), "asset /img/photo.jpg");
    EXPECT_EQ(CollectedText(Log()), kAssetsHead + AssetRow(url, local.string(), copy.string(), "OK") + kAssetsTail);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[0].method, "HEAD");
    EXPECT_EQ(server.Requests()[1].method, "GET");
    EXPECT_TRUE(AssetLogWellFormed(Log()));
}

TEST_F(AssetCollection, ABusStartedPreflightWritesTheLogAtItsEnd) {
    ASSERT_NE(FileJobHooks().collectAssets, nullptr);  // installed at start-up
    Add("p.png", s.File("src/p.png", "picture"));
    FileJobSettings().assetLogPath = AssetUtf8Text(Log().string());
    FileJobSettings().httpMode = 1;
    FileJobSettings().verify = 0;
    EXPECT_EQ(FinishFileOutputJob(), 0);
    EXPECT_TRUE(FileJobSettings().assetLogPath.IsEmpty());
    EXPECT_EQ(CollectedText(Log()),
              kAssetsHead + AssetRow("p.png", (s / "src/p.png").string(), (s / "out/p.png").string(), "OK") +
                  kAssetsTail);
    EXPECT_TRUE(AssetLogWellFormed(Log()));
    FileJobSettings() = FileOutputJobSettings{};
}

}  // namespace
