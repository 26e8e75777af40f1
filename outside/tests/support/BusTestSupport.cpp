/*
 * Sets up what a bus test runs against and takes it down again when the owning object dies. A host
 * is started on a fresh folder of symlinks, so it sees the requested plug-ins and no others. The
 * HTTP server runs one background thread that polls, accepts, reads a request head, logs it, asks
 * the handler and writes the reply. That thread shares the request log with the test under a
 * mutex, and an atomic stop flag ends its loops and pauses. Setup errors are mostly thrown as
 * runtime_error, while plug-in load failures are reported to GoogleTest.
 */
#include "BusTestSupport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sqlite3.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "ISession.h"

namespace bustest {

namespace fs = std::filesystem;

fs::path OutsidePlugInFolder() { return CORVANE_OUTSIDE_PLUGIN_DIR; }
fs::path FakePlugInFolder() { return CORVANE_BUS_FAKE_DIR; }

namespace {

fs::path FindPlugIn(const std::string& name) {
    for (const fs::path& folder : {OutsidePlugInFolder(), FakePlugInFolder(), hosttest::PlugInFolder()}) {
        const fs::path file = folder / (name + ".so");
        if (fs::exists(file)) return file;
    }
    return {};
}

fs::path NewFolder() {
    static int counter = 0;
    const char* home = std::getenv("HOME");
    const fs::path folder = fs::path(home ? home : "/tmp") / ("bus-plugins-" + std::to_string(++counter));
    // The counter restarts at 1 in each process, so an earlier run may have left this folder
    // behind. Old links would add plug-ins, or make create_symlink throw because the name exists.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

}  // namespace

BusTestHost::BusTestHost(std::initializer_list<std::string> plugIns) : folder_(NewFolder()) {
    for (const std::string& name : plugIns) {
        const fs::path file = FindPlugIn(name);
        if (file.empty()) throw std::runtime_error("no plug-in named " + name);
        // Naming the same plug-in twice throws here, as the link is already there.
        fs::create_symlink(file, folder_ / file.filename());
    }
    host::HostOptions options;
    options.plugInFolder = folder_;
    host_ = std::make_unique<hosttest::TestHost>(options);
    // ADD_FAILURE does not stop the test, so each failed plug-in gets reported and the constructor
    // still completes.
    for (const auto& failure : (*host_)->Failures()) ADD_FAILURE() << failure.plugIn << ": " << failure.reason;
}

BusTestHost::~BusTestHost() {
    // The host goes before the folder it loaded its plug-ins from. remove_all then deletes the
    // links themselves, not the plug-ins they point to, and the error_code overload keeps the
    // destructor from throwing.
    host_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

// The lookup goes through the execution context's session rather than host_, which is why it can
// be static.
InterfacePtr<standin::IStandInControl> BusTestHost::Control(PMIID moduleIID) {
    return InterfacePtr<standin::IStandInControl>(GetExecutionContextSession(), standin::ControlIID(moduleIID));
}

// The size is rounded up to whole pages and one more page is added as the guard. With 4096-byte
// pages, 100 bytes take one data page and a mapping of 8192, and data_ starts at 4096 - 100 =
// 3996. The start is therefore generally unaligned, and reads before it are not caught within the
// page.
GuardedBytes::GuardedBytes(std::size_t size) : size_(size) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t dataPages = (size + page - 1) / page;
    mappingSize_ = (dataPages + 1) * page;
    mapping_ = mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) throw std::runtime_error("mmap failed");
    auto* base = static_cast<uint8_t*>(mapping_);
    mprotect(base + dataPages * page, page, PROT_NONE);
    data_ = base + dataPages * page - size;
}

GuardedBytes::~GuardedBytes() { munmap(mapping_, mappingSize_); }

void MakeSqliteDatabase(const fs::path& path, const std::string& script) {
    fs::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + path.string());
    char* error = nullptr;
    const int done = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
    // The message belongs to SQLite, so it is copied before being freed, and the database is
    // closed before a failed script throws.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (done != SQLITE_OK) throw std::runtime_error("script failed: " + message);
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port. getsockname then overwrites the address with the
    // chosen one, which BaseUrl needs.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener_);
        throw std::runtime_error("cannot listen on the loopback interface");
    }
    port_ = ntohs(address.sin_port);
    // Started last, because Serve uses the listener at once. Clients may connect as soon as the
    // constructor returns: the socket already listens and queues them.
    thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The thread must have ended before the listener closes, since it still polls that descriptor.
    // The join waits for a request in progress, including its handler.
    stop_ = true;
    thread_.join();
    close(listener_);
}

std::string LoopbackHttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<HttpRequest> LoopbackHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void LoopbackHttpServer::Serve() {
    while (!stop_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 50 ms timeout lets an idle loop notice stop_; a blocking accept would hang the
        // destructor's join.
        if (poll(&waiting, 1, 50) <= 0) continue;
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        Answer(client);
        close(client);
    }
}

namespace {

// The value of header `name` (its case ignored) in a request head; empty
// when it is not there.
std::string HeaderValue(const std::string& head, const std::string& name) {
    // Starting at the first line break skips the request line.
    std::size_t lineStart = head.find("\r\n");
    while (lineStart != std::string::npos) {
        lineStart += 2;
        const std::size_t lineEnd = head.find("\r\n", lineStart);
        const std::string line = head.substr(lineStart, lineEnd == std::string::npos ? std::string::npos
                                                                                   : lineEnd - lineStart);
        const std::size_t colon = line.find(':');
        // Requiring the colon right at the name's length makes this a whole-name match: "Host"
        // needs it at index 4.
        if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
            const std::size_t value = line.find_first_not_of(' ', colon + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
        lineStart = lineEnd;
    }
    return std::string();
}

constexpr const char* kHttpDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kHttpMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool SendAll(int client, const char* data, std::size_t size) {
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // hung up into an error return instead of a SIGPIPE that would kill the test process.
        const ssize_t sent = send(client, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

// Names come from fixed English tables, so the locale has no influence. 0 gives "Thu, 01 Jan 1970
// 00:00:00 GMT".
std::string HttpDate(int64_t secondsSince1970) {
    const time_t seconds = static_cast<time_t>(secondsSince1970);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kHttpDays[utc.tm_wday], utc.tm_mday,
                  kHttpMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

int64_t ParseHttpDate(const std::string& text) {
    char day[4] = {};
    char month[4] = {};
    std::tm utc{};
    // The 7 counts the converted fields; the weekday is among them but is not compared with the
    // date.
    if (std::sscanf(text.c_str(), "%3s, %d %3s %d %d:%d:%d GMT", day, &utc.tm_mday, month, &utc.tm_year, &utc.tm_hour,
                    &utc.tm_min, &utc.tm_sec) != 7)
        return -1;
    utc.tm_mon = -1;
    for (int m = 0; m < 12; ++m)
        if (std::strcmp(month, kHttpMonths[m]) == 0) utc.tm_mon = m;
    if (utc.tm_mon < 0) return -1;
    utc.tm_year -= 1900;
    // timegm reads the fields as UTC, where mktime would apply the local time zone.
    return static_cast<int64_t>(timegm(&utc));
}

// Sleeps in 10 ms steps so that a stop is noticed quickly; 25 ms becomes three steps.
bool LoopbackHttpServer::Pause(int milliseconds) const {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        if (stop_) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !stop_;
}

void LoopbackHttpServer::Answer(int client) {
    std::string head;
    char buffer[4096];
    // Reads until the blank line that ends the head, or until 65536 bytes have come. A client that
    // stalls for 3 seconds or closes early is dropped without being logged.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        pollfd readable{client, POLLIN, 0};
        if (poll(&readable, 1, 3000) <= 0) return;
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    HttpRequest request;
    const std::size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const std::size_t firstSpace = line.find(' ');
    const std::size_t secondSpace = line.find(' ', firstSpace + 1);
    request.method = line.substr(0, firstSpace);
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // index 4.
    request.target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    request.authorization = HeaderValue(head, "Authorization");
    request.userAgent = HeaderValue(head, "User-Agent");
    const std::string since = HeaderValue(head, "If-Modified-Since");
    if (!since.empty()) request.ifModifiedSince = ParseHttpDate(since);
    {
        // Logged before the reply goes out, so a test holding its answer finds the request in
        // Requests(). The lock ends before the handler runs, which lets the handler call
        // Requests() itself.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }
    Send(client, request, handler_(request));
}

void LoopbackHttpServer::Send(int client, const HttpRequest& request, const HttpReply& reply) const {
    if (reply.silentMs > 0) {
        Pause(reply.silentMs);
        return;
    }
    // Both times must be present, as -1 stands for none; equal times count as not modified.
    const bool notModified =
        reply.lastModified >= 0 && request.ifModifiedSince >= 0 && request.ifModifiedSince >= reply.lastModified;
    const int status = notModified ? 304 : reply.status;
    const bool withBody = request.method != "HEAD" && !notModified;
    std::string response = "HTTP/1.1 " + std::to_string(status) + " Answer\r\n";
    // Announces the full body even for HEAD or when cutAfter will shorten it, which is how a
    // client sees a broken transfer.
    if (!notModified) response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (!reply.location.empty()) response += "Location: " + reply.location + "\r\n";
    if (reply.lastModified >= 0) response += "Last-Modified: " + HttpDate(reply.lastModified) + "\r\n";
    response += "Connection: close\r\n\r\n";
    if (!SendAll(client, response.data(), response.size()) || !withBody) return;
    const std::size_t total = std::min(reply.body.size(), reply.cutAfter);
    // A slowChunk of 0 sends everything in one piece. A 10-byte body with slowChunk 4 goes out as
    // 4, 4 and 2, with a pause before the second and third.
    const std::size_t chunk = reply.slowChunk ? reply.slowChunk : std::max<std::size_t>(total, 1);
    for (std::size_t sent = 0; sent < total; sent += chunk) {
        if (sent > 0 && reply.slowPauseMs > 0 && !Pause(reply.slowPauseMs)) return;
        if (!SendAll(client, reply.body.data() + sent, std::min(chunk, total - sent))) return;
    }
}

UnansweredPort::UnansweredPort() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // A queue of one, never accepted from, filled by connects of our own.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 0) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener_);
        throw std::runtime_error("cannot listen on the loopback interface");
    }
    port_ = ntohs(address.sin_port);
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because a connect to a full queue would otherwise hang this constructor.
        // The results are ignored, and the sockets stay open in waiting_ to keep their places.
        const int client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (client < 0) continue;
        connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
        waiting_.push_back(client);
    }
}

UnansweredPort::~UnansweredPort() {
    for (int client : waiting_) close(client);
    close(listener_);
}

std::string UnansweredPort::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace bustest
