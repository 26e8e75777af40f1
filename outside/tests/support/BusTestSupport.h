// What bus tests share: a host session over exactly the stand-ins and fakes
// a test names, their controls, records placed against unreadable memory,
// and a small HTTP server on the loopback interface.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "InterfacePtr.h"
#include "StandInControl.h"
#include "TestHost.h"

namespace bustest {

std::filesystem::path OutsidePlugInFolder();
std::filesystem::path FakePlugInFolder();

// A host session (start-up run) that loads exactly the named plug-ins, each
// looked for among the stand-ins, then the fakes, then the real plug-ins. A
// name found nowhere, or a plug-in that fails to load, fails the test.
class BusTestHost {
public:
    explicit BusTestHost(std::initializer_list<std::string> plugIns);
    ~BusTestHost();
    BusTestHost(const BusTestHost&) = delete;
    BusTestHost& operator=(const BusTestHost&) = delete;

    host::HostSession& Session() { return **host_; }
    // The control of a loaded stand-in or fake, by its module's interface ID;
    // null when it is not loaded.
    static InterfacePtr<standin::IStandInControl> Control(PMIID moduleIID);

private:
    std::filesystem::path folder_;
    std::unique_ptr<hosttest::TestHost> host_;
};

// `size` bytes that end exactly where unreadable memory begins, so that a
// read past the end faults at once. Zero-filled.
class GuardedBytes {
public:
    explicit GuardedBytes(std::size_t size);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Creates (or replaces) an SQLite database at `path` and runs `script` in it.
void MakeSqliteDatabase(const std::filesystem::path& path, const std::string& script);

struct HttpRequest {
    std::string method;
    std::string target;  // as sent: path and query, still percent-encoded
    std::string authorization;
    std::string userAgent;
    // The If-Modified-Since time in seconds since 1970 UTC; -1 when none
    // was sent or it does not parse.
    int64_t ifModifiedSince = -1;
};

struct HttpReply {
    HttpReply() = default;
    HttpReply(int statusCode, std::string text) : status(statusCode), body(std::move(text)) {}

    int status = 200;
    std::string body;
    // Sent as the Location header when not empty (with a 3xx status).
    std::string location;
    // Sent as Last-Modified when 0 or more; a request whose If-Modified-Since
    // is not older is answered 304 without a body.
    int64_t lastModified = -1;
    // Slow: the body goes out `slowChunk` bytes at a time, `slowPauseMs`
    // apart (0: at once).
    std::size_t slowChunk = 0;
    int slowPauseMs = 0;
    // Cut off: the connection closes after this many body bytes, although
    // the head announced the whole body.
    std::size_t cutAfter = std::string::npos;
    // Silent: nothing at all is sent for this long (bounded by the server's
    // stop), then the connection closes.
    int silentMs = 0;
};

// The text of an HTTP date (RFC 7231 IMF-fixdate) and back; -1 when the
// text does not parse.
std::string HttpDate(int64_t secondsSince1970);
int64_t ParseHttpDate(const std::string& text);

// An HTTP/1.1 server on 127.0.0.1 (a free port) that answers every request
// with what the handler says, one connection at a time, closing each. Reads
// wait at most a few seconds; a slow or silent answer ends when the server
// stops; the server stops with the object.
class LoopbackHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;
    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    std::string BaseUrl() const;
    std::vector<HttpRequest> Requests() const;

private:
    void Serve();
    void Answer(int client);
    // False when the server stopped during the wait.
    bool Pause(int milliseconds) const;
    void Send(int client, const HttpRequest& request, const HttpReply& reply) const;

    Handler handler_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<HttpRequest> requests_;
    std::thread thread_;
};

// A port on 127.0.0.1 whose queue of pending connections is full, so a
// connect to it never completes (the handshake is never answered). Closed
// with the object.
class UnansweredPort {
public:
    UnansweredPort();
    ~UnansweredPort();
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;
    std::string BaseUrl() const;

private:
    int listener_ = -1;
    uint16_t port_ = 0;
    std::vector<int> waiting_;
};

}  // namespace bustest
