// The memory-status and machine-address services and their parts.
#include "SystemFacts.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <openssl/sha.h>
#include <sys/socket.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "CPMUnknown.h"
#include "IMachineAddress.h"
#include "IMemoryStatus.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

// The static starts at -1, which means unset, because 0 is itself a valid override.
int64_t& MemoryOverride() {
    static int64_t bytes = -1;
    return bytes;
}

std::string& AddressOverride() {
    static std::string address;
    return address;
}

// A file that cannot be opened gives an empty string, which ParseMemAvailable and
// AddressFromMachineId turn into "no value". Reading to the end of the stream, not by file size,
// matters for /proc files, which report a size of 0.
std::string ReadWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of white space alone has no first character to keep, so it ends here as an empty view.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<NetworkAdapter> ListAdapters() {
    std::vector<NetworkAdapter> adapters;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return adapters;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface appears once per address family, and ifa_addr may be null. The AF_PACKET
        // entry is the one that carries the hardware address.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        NetworkAdapter adapter;
        adapter.index = static_cast<uint32_t>(link->sll_ifindex);
        adapter.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        // sll_halen can exceed the bytes sockaddr_ll has room for, as with long link addresses, so
        // the copy stops at the end of the array.
        const std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
        adapter.address.assign(link->sll_addr, link->sll_addr + length);
        adapters.push_back(std::move(adapter));
    }
    freeifaddrs(list);
    return adapters;
}

class MemoryStatus : public CPMUnknown<IMemoryStatus> {
public:
    using CPMUnknown::CPMUnknown;
    // The override wins, then MemAvailable, then the free RAM from sysinfo. The last is the weaker
    // answer, as it leaves out cache the kernel could reclaim. If all fail the answer is 0.
    int32_t GetAvailablePhysicalMemory() const override {
        if (MemoryOverride() >= 0) return ClampMemory(MemoryOverride());
        if (auto bytes = ParseMemAvailable(ReadWholeFile("/proc/meminfo"))) return ClampMemory(*bytes);
        struct sysinfo info {};
        if (sysinfo(&info) != 0) return 0;
        // freeram counts units of mem_unit bytes. Both are widened first so that the product is
        // formed in 64 bits.
        return ClampMemory(static_cast<int64_t>(info.freeram) * static_cast<int64_t>(info.mem_unit));
    }
};

class MachineAddress : public CPMUnknown<IMachineAddress> {
public:
    using CPMUnknown::CPMUnknown;
    // Sources are tried from the most specific to the least: the override as given, a real
    // adapter, then an address derived from the machine ID. The result is empty when none answers.
    std::string GetMachineAddress() const override {
        if (!AddressOverride().empty()) return AddressOverride();
        if (auto address = PickAdapterAddress(ListAdapters())) return FormatHardwareAddress(*address);
        for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            if (auto address = AddressFromMachineId(ReadWholeFile(path))) return FormatHardwareAddress(*address);
        }
        return {};
    }
};

REGISTER_IMPLEMENTATION(MemoryStatus, kMemoryStatusImpl.Get());
REGISTER_IMPLEMENTATION(MachineAddress, kMachineAddressImpl.Get());

}  // namespace

// For example, "MemAvailable:    2048 kB" trims to "2048 kB", parses 2048, finds the unit "kB" and
// answers 2097152. A missing key, a bad number or an unknown unit gives nullopt.
std::optional<int64_t> ParseMemAvailable(std::string_view meminfo) {
    static constexpr std::string_view kKey = "MemAvailable:";
    std::size_t at = 0;
    while (at < meminfo.size()) {
        std::size_t end = meminfo.find('\n', at);
        if (end == std::string_view::npos) end = meminfo.size();
        std::string_view line = meminfo.substr(at, end - at);
        // Moved on before the key test, so that the continue below cannot revisit the same line.
        at = end + 1;
        if (line.substr(0, kKey.size()) != kKey) continue;
        // from_chars does not skip leading white space, so the padding after the key has to go
        // first.
        line = Trim(line.substr(kKey.size()));
        int64_t value = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (error != std::errc() || value < 0) return std::nullopt;
        const std::string_view unit = Trim(std::string_view(rest, line.data() + line.size() - rest));
        int64_t scale = 1;
        if (unit == "kB") scale = 1024;
        else if (!unit.empty()) return std::nullopt;
        // Dividing the limit tests for overflow without causing it; a value too large saturates.
        if (value > INT64_MAX / scale) return INT64_MAX;
        return value * scale;
    }
    return std::nullopt;
}

// The service answers in 32 bits, so 3 GiB (3221225472) becomes 2147483647 and a negative count
// becomes 0.
int32_t ClampMemory(int64_t bytes) { return static_cast<int32_t>(std::clamp<int64_t>(bytes, 0, INT32_MAX)); }

std::optional<std::array<uint8_t, 6>> PickAdapterAddress(const std::vector<NetworkAdapter>& adapters) {
    const NetworkAdapter* best = nullptr;
    for (const NetworkAdapter& a : adapters) {
        if (a.loopback || a.address.size() != 6) continue;
        if (std::all_of(a.address.begin(), a.address.end(), [](uint8_t b) { return b == 0; })) continue;
        // The strict comparison keeps the earlier of two entries with the same index. Choosing by
        // index makes the result independent of list order.
        if (!best || a.index < best->index) best = &a;
    }
    if (!best) return std::nullopt;
    std::array<uint8_t, 6> address{};
    std::copy(best->address.begin(), best->address.end(), address.begin());
    return address;
}

std::optional<std::array<uint8_t, 6>> AddressFromMachineId(std::string_view machineId) {
    // The ID files end in a newline; trimming keeps it out of the digest.
    machineId = Trim(machineId);
    if (machineId.empty()) return std::nullopt;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(machineId.data()), machineId.size(), digest);
    std::array<uint8_t, 6> address{};
    std::copy(digest, digest + address.size(), address.begin());
    return address;
}

std::string FormatHardwareAddress(const std::array<uint8_t, 6>& a) {
    // Six pairs of digits, five colons and the terminator: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", a[0], a[1], a[2], a[3], a[4], a[5]);
    return text;
}

void SetAvailableMemoryOverride(int64_t bytes) { MemoryOverride() = bytes; }
void SetMachineAddressOverride(const std::string& address) { AddressOverride() = address; }

}  // namespace host
