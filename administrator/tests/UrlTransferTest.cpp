// The download and fetch services against a loopback HTTP server: what
// reaches the file and the caller, the copy a caller already has, redirects,
// refused protocols and paths, and the time and size limits.
#include <gtest/gtest.h>

#include "AdministratorTestSupport.h"
#include "BusTestSupport.h"
#include "strings/UTF8.h"

namespace {

using namespace admintest;
using bustest::HttpReply;
using bustest::HttpRequest;
using bustest::LoopbackHttpServer;

// Fits in int32_t, also with the 60 seconds the tests add or take away, so the casts to the 32-bit
// time argument below lose nothing.
constexpr int64_t kResourceTime = 1600000000;  // 13 September 2020

// What one download call left behind. The starting values 99 and -7 are ones no test expects from
// a service, so a field that still holds its own after the call was not written. The cut-off
// transfer below is recognised that way: its code stays -7.
struct Outcome {
    int32_t status = 0;
    int32_t raw = 99;
    int32_t code = -7;
    int32_t time = 0;
    BusByteString error;
};

// Wraps the two services in plain calls: selector 1322 downloads to a file, 1319 fetches into a
// string. The base fixture gives each test an empty scratch folder and puts the transfer limits
// back afterwards, so a test may change the limits freely.
class UrlTransfers : public AdministratorHost {
protected:
    // 1322 as a sender makes it; `time` null leaves a3 out.
    static Outcome Download(const std::string& url, const std::string* path, const int32_t* time) {
        // The argument record holds bare pointers into this object and the locals below, so all of
        // them have to live until Send returns.
        Outcome outcome;
        BusByteString address = url;
        BusWideString wide;
        if (path) wide = *WidenUTF8(*path);
        if (time) outcome.time = *time;
        ModuleArgsRecord args{};
        args.param[0] = &address;
        // A null path and an empty one are different calls. Null passes no second argument, which
        // is a download without a file and succeeds; an empty string passes a pointer to an empty
        // text, which is refused with 22.
        args.param[1] = path ? &wide : nullptr;
        // This argument works both ways: the time of the caller's copy goes in, and the resource's
        // time comes back in the same place.
        args.param[2] = time ? &outcome.time : nullptr;
        args.param[3] = &outcome.raw;
        args.param[4] = &outcome.error;
        args.param[5] = &outcome.code;
        // Send presets the block's result to -1018, so the 0 or -6080 that the tests expect must
        // have been set during the call.
        outcome.status = Send(1322, &args);
        return outcome;
    }
    // Takes the time by value, so the caller's number stays as it was; the reported time is in the
    // returned outcome.
    static Outcome Download(const std::string& url, const fs::path& file, int32_t time) {
        const std::string path = file.string();
        return Download(url, &path, &time);
    }
    // Returns only the raw code and drops the block's result. `reply` goes in with whatever the
    // caller had in it, because a successful fetch appends to it and a failed one replaces it with
    // the error text.
    static int32_t Fetch(const std::string& url, BusByteString* reply) {
        BusByteString address = url;
        int32_t raw = 99;
        ModuleArgsRecord args{};
        args.param[0] = &address;
        args.param[1] = reply;
        args.param[2] = &raw;
        Send(1319, &args);
        return raw;
    }
    // Each call writes the file anew, so a loop can start every case from the same contents. The
    // unnamed stream closes at the end of its statement, which puts the text in the file before
    // any download begins.
    fs::path Old(const std::string& name = "target.jpg") const {
        const fs::path file = folder_ / name;
        std::ofstream(file, std::ios::binary) << "old copy";
        return file;
    }
};

// A resource at every path: "/missing" 404, "/broken" 500, "/cut" cut off
// mid-body, anything else the image with its time.
HttpReply Resources(const HttpRequest& request) {
    HttpReply reply{200, "fresh image bytes"};
    reply.lastModified = kResourceTime;
    // Assigning a whole new reply also drops the modification time set above, so the two error
    // pages carry none. The "/cut" case changes only the body and keeps it.
    if (request.target == "/missing") reply = HttpReply{404, "<html>not here</html>"};
    if (request.target == "/broken") reply = HttpReply{500, "<html>broken</html>"};
    if (request.target == "/cut") {
        reply.body = std::string(4000, 'x');
        reply.cutAfter = 1000;
    }
    return reply;
}

TEST_F(UrlTransfers, ADownloadWritesTheFileAndReportsCodeAndTime) {
    LoopbackHttpServer server(&Resources);
    const fs::path target = folder_ / "a.jpg";
    const Outcome got = Download(server.BaseUrl() + "/a.jpg", target, 0);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.raw, 0);
    EXPECT_EQ(got.code, 200);
    EXPECT_EQ(got.time, kResourceTime);
    EXPECT_EQ(ReadFile(target), "fresh image bytes");
    // An ASSERT rather than an EXPECT, since the lines below index the first request and must not
    // run when there is none.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].ifModifiedSince, -1);  // time 0: a plain request
    EXPECT_EQ(server.Requests()[0].userAgent, kTransferUserAgent);
    // The listing of the whole folder shows that nothing else, such as a temporary file, stays
    // beside the target.
    EXPECT_EQ(Entries(), std::vector<std::string>{"a.jpg"});

    // Without the time argument there is no time to report.
    const std::string path = (folder_ / "b.jpg").string();
    const Outcome plain = Download(server.BaseUrl() + "/b.jpg", &path, nullptr);
    EXPECT_EQ(plain.raw, 0);
    EXPECT_EQ(ReadFile(path), "fresh image bytes");
}

TEST_F(UrlTransfers, TimeMinusOneOnlyAsksForTheHead) {
    LoopbackHttpServer server(&Resources);
    const fs::path target = folder_ / "head.jpg";
    // Time -1 asks for the resource's time alone: the code and time are reported as for a full
    // download, but the path that was passed is not created.
    const Outcome got = Download(server.BaseUrl() + "/head.jpg", target, -1);
    EXPECT_EQ(got.raw, 0);
    EXPECT_EQ(got.code, 200);
    EXPECT_EQ(got.time, kResourceTime);
    EXPECT_FALSE(fs::exists(target));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "HEAD");
    EXPECT_TRUE(Entries().empty());
}

TEST_F(UrlTransfers, TheCopyTheCallerHasSurvivesEverythingButAFreshAnswer) {
    LoopbackHttpServer server(&Resources);
    // One row per answer that must leave the old file alone. An HTTP error is not a failed
    // transfer: 404 and 500 give raw 0 and show only in the code, while the cut-off body gives raw
    // 18. A copy exactly as old as the resource counts as up to date, as the second row shows.
    struct Case {
        const char* path;
        int32_t time;
        int32_t raw;
        int32_t code;
    } cases[] = {
        {"/a.jpg", static_cast<int32_t>(kResourceTime + 60), 0, 304},  // not modified since
        {"/a.jpg", static_cast<int32_t>(kResourceTime), 0, 304},
        {"/missing", 0, 0, 404},
        {"/broken", 0, 0, 500},
        {"/cut", 0, 18, -7},  // partial file: no response code is reported
    };
    for (const Case& c : cases) {
        const fs::path target = Old();
        const Outcome got = Download(server.BaseUrl() + c.path, target, c.time);
        EXPECT_EQ(got.raw, c.raw) << c.path;
        // The status follows the raw code: 0 for a finished transfer, -6080 for any failure,
        // whatever its raw number.
        EXPECT_EQ(got.status, c.raw ? -6080 : 0) << c.path;
        EXPECT_EQ(got.code, c.code) << c.path;
        EXPECT_EQ(ReadFile(target), "old copy") << c.path;
        EXPECT_EQ(Entries(), std::vector<std::string>{"target.jpg"}) << c.path;  // no temporary file left
    }
    // The server has seen every row by now; request 0 belongs to the first one, whose time must
    // arrive unchanged as the If-Modified-Since value.
    EXPECT_EQ(server.Requests()[0].ifModifiedSince, kResourceTime + 60);

    // Modified since the caller's copy: replaced.
    const fs::path target = Old();
    // The caller's copy is a minute older than the resource, so the server sends the body with 200
    // and the old file is replaced.
    const Outcome newer = Download(server.BaseUrl() + "/a.jpg", target, static_cast<int32_t>(kResourceTime - 60));
    EXPECT_EQ(newer.code, 200);
    EXPECT_EQ(newer.time, kResourceTime);
    EXPECT_EQ(ReadFile(target), "fresh image bytes");
}

// "/hop/N" redirects to "/hop/N-1", "/hop/0" answers; "/to" redirects to
// whatever the query names.
HttpReply Redirects(const HttpRequest& request) {
    const std::string hop = "/hop/";
    // A search from position 0 that must match at 0, which makes it a test for the prefix.
    if (request.target.rfind(hop, 0) == 0) {
        const int left = std::stoi(request.target.substr(hop.size()));
        if (left == 0) return HttpReply{200, "arrived"};
        HttpReply reply{302, ""};
        // "/hop/3" leads to "/hop/2" and so on down to "/hop/0", so a path with N costs N
        // redirects before the answer comes.
        reply.location = hop + std::to_string(left - 1);
        return reply;
    }
    HttpReply reply{301, ""};
    reply.location = request.target.substr(request.target.find('?') + 1);
    return reply;
}

TEST_F(UrlTransfers, RedirectsAreFollowedUpToTheCapAndOnlyToHttp) {
    LoopbackHttpServer server(&Redirects);
    const fs::path target = folder_ / "r.jpg";
    // Exactly as many redirects as the cap allows, which must still arrive; the next download
    // needs one more and fails.
    const Outcome capped = Download(server.BaseUrl() + "/hop/" + std::to_string(kMaxRedirects), target, 0);
    EXPECT_EQ(capped.raw, 0);
    EXPECT_EQ(capped.code, 200);
    EXPECT_EQ(ReadFile(target), "arrived");

    // Without this the file of the first download would still be there, and the check that the
    // failed one wrote nothing could not pass.
    fs::remove(target);
    const Outcome longer = Download(server.BaseUrl() + "/hop/" + std::to_string(kMaxRedirects + 1), target, 0);
    EXPECT_EQ(longer.raw, 47);  // too many redirects
    EXPECT_EQ(longer.status, -6080);
    EXPECT_FALSE(longer.error.empty());
    EXPECT_FALSE(fs::exists(target));

    BusByteString reply;
    EXPECT_EQ(Fetch(server.BaseUrl() + "/hop/3", &reply), 0);
    EXPECT_EQ(reply, "arrived");
    EXPECT_EQ(Fetch(server.BaseUrl() + "/hop/" + std::to_string(kMaxRedirects + 1), &reply), 47);

    // A redirect to another protocol is not followed.
    const fs::path secret = folder_ / "secret.txt";
    std::ofstream(secret) << "local secret";
    // The file address names a file that exists and can be read, so the failure comes from
    // refusing the protocol and not from a missing file.
    for (const std::string& elsewhere : {"file://" + secret.string(), std::string("ftp://127.0.0.1/x"),
                                         std::string("gopher://127.0.0.1/x")}) {
        const Outcome refused = Download(server.BaseUrl() + "/to?" + elsewhere, target, 0);
        EXPECT_EQ(refused.raw, 1) << elsewhere;  // unsupported protocol
        EXPECT_FALSE(fs::exists(target)) << elsewhere;
        reply = "x";
        EXPECT_EQ(Fetch(server.BaseUrl() + "/to?" + elsewhere, &reply), 1) << elsewhere;
        // The reply may hold an error text, so the check is only that the file's contents did not
        // reach it.
        EXPECT_EQ(reply.find("local secret"), std::string::npos);
    }
}

TEST_F(UrlTransfers, OtherProtocolsAndBadPathsAreRefusedWithoutARequest) {
    LoopbackHttpServer server(&Resources);
    const fs::path secret = folder_ / "secret.txt";
    std::ofstream(secret) << "local secret";
    const fs::path target = folder_ / "t.jpg";
    // The last address has no scheme at all. The loop asks only for some failure; the two checks
    // after it pin the number 1 for file and ftp.
    for (const std::string& url : {"file://" + secret.string(), std::string("ftp://127.0.0.1/a"),
                                   std::string("dict://127.0.0.1/a"), std::string("127.0.0.1/a")}) {
        const Outcome refused = Download(url, target, 0);
        EXPECT_NE(refused.raw, 0) << url;
        EXPECT_EQ(refused.status, -6080) << url;
        EXPECT_FALSE(fs::exists(target)) << url;
        BusByteString reply = "old";
        EXPECT_NE(Fetch(url, &reply), 0) << url;
        // Searches for "secret" rather than the whole contents, so the file's name may not turn up
        // in the reply either.
        EXPECT_EQ(reply.find("secret"), std::string::npos) << url;
    }
    EXPECT_EQ(Download("file://" + secret.string(), target, 0).raw, 1);
    EXPECT_EQ(Download("ftp://127.0.0.1/a", target, 0).raw, 1);

    // A folder that does not exist: the C runtime's number and text.
    const Outcome noFolder = Download(server.BaseUrl() + "/a.jpg", folder_ / "absent" / "a.jpg", 0);
    EXPECT_EQ(noFolder.raw, 2);
    EXPECT_EQ(noFolder.status, -6080);
    EXPECT_EQ(noFolder.error, "No such file or directory");

    // Paths a download never writes.
    fs::create_directories(folder_ / "sub");
    // The link points at a real file, so a download that followed it would overwrite the text
    // checked below.
    fs::create_symlink(secret, folder_ / "link.jpg");
    // In order: a relative path, one with "..", a symbolic link, a folder, a folder with a
    // trailing slash, and an empty path. The second would lead to a writable place inside the
    // scratch folder and is refused all the same.
    for (const std::string& path : {std::string("relative/a.jpg"), (folder_ / "sub" / ".." / "a.jpg").string(),
                                    (folder_ / "link.jpg").string(), (folder_ / "sub").string(),
                                    (folder_ / "sub").string() + "/", std::string()}) {
        const Outcome refused = Download(server.BaseUrl() + "/a.jpg", &path, nullptr);
        EXPECT_EQ(refused.raw, 22) << path;
        EXPECT_EQ(refused.error, "Invalid argument") << path;
    }
    EXPECT_EQ(ReadFile(secret), "local secret");
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.jpg"));
    // Covers the whole test: every address and path above was turned down before the server saw a
    // request, the one in the missing folder included.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UrlTransfers, AnUnresolvableHostIsCode6) {
    const fs::path target = Old();
    // Names under .invalid are reserved and never resolve, so this fails the same way on any
    // network.
    const Outcome got = Download("http://unreachable.invalid/a.jpg", target, 0);
    EXPECT_EQ(got.raw, 6);
    EXPECT_EQ(got.error, "Couldn't resolve host name");
    EXPECT_EQ(ReadFile(target), "old copy");
    BusByteString reply = "held before";
    EXPECT_EQ(Fetch("https://unreachable.invalid/", &reply), 6);
    // The text the caller held is gone: on failure the error text replaces the reply instead of
    // being added to it.
    EXPECT_EQ(reply, "Couldn't resolve host name");
}

TEST_F(UrlTransfers, SilentAndSlowServersAreBounded) {
    // Limits of one second keep the test short. They are shared by all transfers, and the
    // fixture's destructor puts the old ones back.
    TransferLimitsInForce().fetchSeconds = 1;
    TransferLimitsInForce().lowSpeedSeconds = 1;
    LoopbackHttpServer silent([](const HttpRequest&) {
        HttpReply reply;
        // Five seconds of silence are well past both limits set above, so the client has to give
        // up first.
        reply.silentMs = 5000;
        return reply;
    });
    BusByteString reply = "before";
    EXPECT_EQ(Fetch(silent.BaseUrl() + "/a", &reply), 28);
    EXPECT_EQ(reply, "Timeout was reached");
    const fs::path target = Old();
    EXPECT_EQ(Download(silent.BaseUrl() + "/a", target, 0).raw, 28);
    EXPECT_EQ(ReadFile(target), "old copy");

    // A connect that is never answered ends at the connect limit.
    TransferLimitsInForce().connectSeconds = 1;
    bustest::UnansweredPort unanswered;
    EXPECT_EQ(Download(unanswered.BaseUrl() + "/a", target, 0).raw, 28);
    EXPECT_EQ(ReadFile(target), "old copy");
    reply = "before";
    EXPECT_EQ(Fetch(unanswered.BaseUrl() + "/a", &reply), 28);

    // Slow but never stalled for the whole span: it completes.
    LoopbackHttpServer slow([](const HttpRequest&) {
        HttpReply reply{200, std::string(40, 's')};
        // Forty bytes in chunks of ten, with pauses of 200 ms, keep data coming several times
        // within the one-second low-speed span.
        reply.slowChunk = 10;
        reply.slowPauseMs = 200;
        return reply;
    });
    const Outcome got = Download(slow.BaseUrl() + "/s", target, 0);
    EXPECT_EQ(got.raw, 0);
    EXPECT_EQ(ReadFile(target), std::string(40, 's'));
}

TEST_F(UrlTransfers, SizesAreCapped) {
    // Both caps are half the 20 bytes the server sends, so each transfer must stop before its end.
    TransferLimitsInForce().maxFileBytes = 10;
    TransferLimitsInForce().maxReplyBytes = 10;
    LoopbackHttpServer server([](const HttpRequest&) { return HttpReply{200, std::string(20, 'b')}; });
    const fs::path target = Old();
    const Outcome got = Download(server.BaseUrl() + "/big", target, 0);
    EXPECT_EQ(got.raw, 63);  // maximum file size exceeded
    EXPECT_EQ(ReadFile(target), "old copy");
    EXPECT_EQ(Entries(), std::vector<std::string>{"target.jpg"});
    BusByteString reply;
    // The two services report the cap differently: 63 for the file, 23 for the reply, where it
    // shows as a failure to write the received data.
    EXPECT_EQ(Fetch(server.BaseUrl() + "/big", &reply), 23);
    // The message is longer than the 10 bytes allowed, so the cap holds for the received body and
    // not for the error text.
    EXPECT_EQ(reply, "Failed writing received data to disk/application");
}

TEST_F(UrlTransfers, WithoutAnOutputPathNothingIsWrittenAnywhere) {
    LoopbackHttpServer server(&Resources);
    // Standard output is captured because a transfer library may print a body that has no
    // destination, as libcurl does by default. The body must be dropped instead.
    testing::internal::CaptureStdout();
    const Outcome got = Download(server.BaseUrl() + "/a.jpg", nullptr, nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got.raw, 0);
    EXPECT_EQ(got.code, 200);
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(Entries().empty());
}

TEST_F(UrlTransfers, AFetchAppendsTheBodyAndKeepsAnErrorPage) {
    LoopbackHttpServer server(&Resources);
    BusByteString reply = "kept:";
    EXPECT_EQ(Fetch(server.BaseUrl() + "/a", &reply), 0);
    EXPECT_EQ(reply, "kept:fresh image bytes");
    // Needed because a fetch appends; without it the next reply would still begin with the first
    // one.
    reply.clear();
    EXPECT_EQ(Fetch(server.BaseUrl() + "/missing", &reply), 0);
    // An error page is a finished transfer: raw 0, with the page's body as the reply.
    EXPECT_EQ(reply, "<html>not here</html>");
    EXPECT_EQ(server.Requests()[0].userAgent, kTransferUserAgent);
    reply = "part";
    EXPECT_EQ(Fetch(server.BaseUrl() + "/cut", &reply), 18);
    // Both the text held before and the part of the body that did arrive give way to the error
    // text.
    EXPECT_EQ(reply, "Transferred a partial file");
}

}  // namespace
