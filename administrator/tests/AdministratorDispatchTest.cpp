// The administrator's selectors as a sender sees them: the probe, unknown
// selectors, the help page and support folder through the shell opener, and
// how the network selectors report their raw codes.
#include <cstring>

#include "AdministratorServices.h"
#include "AdministratorTestSupport.h"
#include "BusTestSupport.h"

namespace {

using namespace admintest;

class AdministratorDispatch : public AdministratorHost {};

TEST_F(AdministratorDispatch, TheProbeMarksTheRecordAndOtherSelectorsAnswerMinusOne) {
    ModuleArgsRecord args{};
    // The record starts zeroed, so the 1 found in it afterwards comes from the probe.
    EXPECT_EQ(Send(1310, &args), 0);
    EXPECT_EQ(args.flag[0], 1);
    EXPECT_EQ(Send(1310, nullptr), -1);  // no record to mark

    // 1311, 1318 and 1323 lie right beside handled selectors, which catches a case that is off by
    // one. Comparing the whole record with a zeroed one shows that no argument was written.
    for (int32_t selector : {1, 1318, 1323, 1311, -1}) {
        ModuleArgsRecord untouched{};
        EXPECT_EQ(Send(selector, &untouched), -1) << selector;
        const ModuleArgsRecord zero{};
        EXPECT_EQ(std::memcmp(&untouched, &zero, sizeof zero), 0) << selector;
    }
    EXPECT_TRUE(Shell()->GetOpenedTargets().empty());
}

TEST_F(AdministratorDispatch, TheHelpPageOpensOneEncodedAddress) {
    // The question mark belongs to the fixed part because it is sent even when the query is empty.
    const std::string script = "https://www.brenmoor.com/kvthelp/kvthelp.php?";
    struct Case {
        const char* productId;
        const char* prefix;
        std::string query;
    } cases[] = {
        {"CVN19", nullptr, "productid=CVN19"},
        {"CVN19", "", "productid=CVN19"},
        {nullptr, "0x1B9B00", "prefix=0x1B9B00"},
        {"", "vdp", "prefix=vdp"},
        {"CVN19", "vdp", "productid=CVN19&prefix=vdp"},
        {nullptr, nullptr, ""},
        {"", "", ""},
        // Nothing a value holds can add a parameter, a fragment or a line.
        {"a b", "x\"y", "productid=a%20b&prefix=x%22y"},
        {"p&prefix=evil", "#top", "productid=p%26prefix%3Devil&prefix=%23top"},
        {"line\nbreak\t", "\x7f\x01", "productid=line%0Abreak%09&prefix=%7F%01"},
        {"caf\xc3\xa9~-._", nullptr, "productid=caf%C3%A9~-._"},
    };
    // The recorded targets are cleared on each turn, so the count of one belongs to the case at
    // hand.
    for (const Case& c : cases) {
        Shell()->ClearOpenedTargets();
        ModuleArgsRecord args{};
        // The record holds pointers to non-const data, hence the casts; the handler reads both
        // texts as const.
        args.param[0] = const_cast<char*>(c.productId);
        args.param[1] = const_cast<char*>(c.prefix);
        EXPECT_EQ(Send(1314, &args), 0);
        ASSERT_EQ(Shell()->GetOpenedTargets().size(), 1u) << c.query;
        EXPECT_EQ(Shell()->GetOpenedTargets()[0], script + c.query);
    }
    Shell()->ClearOpenedTargets();
    // A null record makes both arguments null, so the address equals that of the case with two
    // null values.
    EXPECT_EQ(Send(1314, nullptr), 0);
    ASSERT_EQ(Shell()->GetOpenedTargets().size(), 1u);
    EXPECT_EQ(Shell()->GetOpenedTargets()[0], script);
}

TEST_F(AdministratorDispatch, TheHelpBaseIsAnHttpOrHttpsHostOrTheDefault) {
    const std::string path = "kvthelp/kvthelp.php?";
    // The second member is the base as rebuilt: a missing closing slash is added and a port is
    // kept, while a user, a path, a query, a space or another scheme brings the default.
    struct Case {
        const char* base;
        const char* used;
    } cases[] = {
        {"https://help.example.test/", "https://help.example.test/"},
        {"http://help.example.test", "http://help.example.test/"},
        {"https://help.example.test:8443/", "https://help.example.test:8443/"},
        {"file:///etc/", kDefaultHelpBase},
        {"javascript:alert(1)", kDefaultHelpBase},
        {"ftp://help.example.test/", kDefaultHelpBase},
        {"https://help.example.test/other/", kDefaultHelpBase},
        {"https://user@help.example.test/", kDefaultHelpBase},
        {"https://help.example.test/?q=1", kDefaultHelpBase},
        {"https://help.example.test/ x", kDefaultHelpBase},
        {"help.example.test", kDefaultHelpBase},
        {"https://help%2Eexample.test/", "https://help.example.test/"},  // the name as it is decoded
        {"https://help\"x.test/", kDefaultHelpBase},
        {"https://[::1]/", "https://[::1]/"},
        {"", kDefaultHelpBase},
    };
    // Calls the builder directly because the selector takes its base from the resources and could
    // not be given these. Null values leave an address of base, script path and "?".
    for (const Case& c : cases)
        EXPECT_EQ(BuildHelpAddress(c.base, nullptr, nullptr), std::string(c.used) + path) << c.base;
    // Ties the string resource to the constant; changing one without the other fails here.
    EXPECT_EQ(HelpBaseAddress(), kDefaultHelpBase);  // what the resources name
}

TEST_F(AdministratorDispatch, TheSupportFolderIsMadeAndOpened) {
    IDFile maker;
    // The path comes from the function the service itself uses, so the test follows whichever base
    // start-up decided on.
    GetMakerFolder(&maker);
    ASSERT_FALSE(maker.GetPath().empty());
    EXPECT_EQ(fs::path(maker.GetPath()).filename(), "Brenmoor");
    // Removed first, so the selector has to create the folder and cannot pass by finding one.
    fs::remove_all(maker.GetPath());
    EXPECT_EQ(Send(1316, nullptr), 0);
    EXPECT_TRUE(fs::is_directory(maker.GetPath()));
    ASSERT_EQ(Shell()->GetOpenedTargets().size(), 1u);
    EXPECT_EQ(Shell()->GetOpenedTargets()[0], maker.GetPath());

    // A file in the folder's place: it can be neither found nor made.
    fs::remove_all(maker.GetPath());
    // A regular file under the folder's name makes the creation fail. The service then returns
    // before it asks for the shell opener, so no target is recorded.
    std::ofstream(maker.GetPath()) << "not a folder";
    Shell()->ClearOpenedTargets();
    EXPECT_EQ(Send(1316, nullptr), -6080);
    EXPECT_TRUE(Shell()->GetOpenedTargets().empty());
    // Clears the place again, so that a later test can have its folder made there.
    fs::remove(maker.GetPath());
}

TEST_F(AdministratorDispatch, NetworkSelectorsMapRawCodesToTheirStatus) {
    bustest::LoopbackHttpServer server([](const bustest::HttpRequest&) { return bustest::HttpReply{200, "fine"}; });

    // 1319 without its URL or reply touches nothing.
    BusByteString url = server.BaseUrl() + "/a";
    BusByteString reply = "before";
    // 99 is a marker that none of the expected codes uses; finding it unchanged shows that raw was
    // not written.
    int32_t raw = 99;
    // The number is the 1-based position of the argument left out, so each required pointer is
    // missing once while the other is valid.
    for (int missing : {1, 2}) {
        ModuleArgsRecord args{};
        args.param[0] = missing == 1 ? nullptr : &url;
        args.param[1] = missing == 2 ? nullptr : &reply;
        args.param[2] = &raw;
        EXPECT_EQ(Send(1319, &args), -6080);
        EXPECT_EQ(reply, "before");
        EXPECT_EQ(raw, 99);
    }
    EXPECT_EQ(Send(1319, nullptr), -6080);
    // Neither the two incomplete records nor the null one got as far as a request.
    EXPECT_TRUE(server.Requests().empty());

    // The raw codes are libcurl's. 1 and 3 come from CheckTransferUrl before any request; 6 means
    // the host name was not resolved, which the reserved .invalid domain ensures.
    struct Case {
        std::string url;
        int32_t raw;
        int32_t status;
    } cases[] = {
        {server.BaseUrl() + "/a", 0, 0},
        {"ftp://127.0.0.1/a", 1, -6080},
        {"http://unreachable.invalid/a", 6, -6080},
        {"not a url", 3, -6080},
    };
    for (const Case& c : cases) {
        BusByteString address = c.url;
        BusByteString body;
        ModuleArgsRecord fetch{};
        fetch.param[0] = &address;
        fetch.param[1] = &body;
        fetch.param[2] = &raw;
        EXPECT_EQ(Send(1319, &fetch), c.status) << c.url;
        EXPECT_EQ(raw, c.raw) << c.url;

        BusByteString error;
        int32_t code = 0;
        ModuleArgsRecord download{};
        download.param[0] = &address;
        // Arguments 2 and 3 stay null: without an output path the body is discarded, so no file is
        // needed, and no file time is asked for.
        download.param[3] = &raw;
        download.param[4] = &error;
        download.param[5] = &code;
        // The fetch has just left the same code in raw; without the reset a download that never
        // wrote it would pass.
        raw = 99;
        EXPECT_EQ(Send(1322, &download), c.status) << c.url;
        EXPECT_EQ(raw, c.raw) << c.url;
        // The error text must be there exactly when the raw code is not 0.
        EXPECT_EQ(error.empty(), c.raw == 0) << c.url;
    }
    // Without a URL no transfer is attempted; without the raw-code argument
    // the status still tells.
    ModuleArgsRecord none{};
    // With the URL null the download returns -1 before it makes a handle, and the dispatcher still
    // stores that code.
    none.param[3] = &raw;
    EXPECT_EQ(Send(1322, &none), -6080);
    EXPECT_EQ(raw, -1);
    BusByteString bad = "http://unreachable.invalid/";
    ModuleArgsRecord quiet{};
    // The optional pointers are null, so the failure must pass through them unharmed and can show
    // only in the status.
    quiet.param[0] = &bad;
    EXPECT_EQ(Send(1322, &quiet), -6080);
}

}  // namespace
