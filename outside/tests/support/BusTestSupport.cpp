#include "BusTestSupport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

}  // namespace

BusTestHost::BusTestHost(std::initializer_list<std::string> plugIns) : folder_(NewFolder()) {
    for (const std::string& name : plugIns) {
        const fs::path file = FindPlugIn(name);
        if (file.empty()) throw std::runtime_error("no plug-in named " + name);
        fs::create_symlink(file, folder_ / file.filename());
    }
    host::HostOptions options;
    options.plugInFolder = folder_;
    host_ = std::make_unique<hosttest::TestHost>(options);
    for (const auto& failure : (*host_)->Failures()) ADD_FAILURE() << failure.plugIn << ": " << failure.reason;
}

BusTestHost::~BusTestHost() {
    host_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

InterfacePtr<standin::IStandInControl> BusTestHost::Control(PMIID moduleIID) {
    return InterfacePtr<standin::IStandInControl>(GetExecutionContextSession(), standin::ControlIID(moduleIID));
}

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
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener_);
        throw std::runtime_error("cannot listen on the loopback interface");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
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
        if (poll(&waiting, 1, 50) <= 0) continue;
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        Answer(client);
        close(client);
    }
}

void LoopbackHttpServer::Answer(int client) {
    std::string head;
    char buffer[4096];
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
    request.target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::size_t auth = head.find("\r\nAuthorization: ");
    if (auth != std::string::npos) {
        const std::size_t start = auth + 17;
        request.authorization = head.substr(start, head.find("\r\n", start) - start);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }
    const HttpReply reply = handler_(request);
    std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " Answer\r\nContent-Length: " +
                           std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (request.method != "HEAD") response += reply.body;
    send(client, response.data(), response.size(), MSG_NOSIGNAL);
}

}  // namespace bustest
