// What the administrator's services take from the bus: the first byte picks
// a URL to check, an output path to check, or the help page's base and
// values (separated by zero bytes). A URL is accepted only as http or https
// with a host, and a refused one makes no request; an accepted output path
// is absolute without a ".." component; the help address always starts with
// an http or https base and the script's path, and its values can add no
// parameter, fragment, space, quote or control character.
#include <cstring>
#include <string>
#include <vector>

#include "AdministratorServices.h"
#include "FuzzHost.h"
#include "UrlTransfer.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckUrl(const std::string& url) {
    const int16_t code = CheckTransferUrl(url);
    Check(code == 0 || code == 1 || code == 3);
    if (code == 0) {
        Check(url.find("://") != std::string::npos);
        return;
    }
    // Refused before any request: the same code, no file written.
    BusByteString address = url;
    BusByteString error;
    Check(DownloadURLToFile(&address, nullptr, nullptr, &error, nullptr) == code);
    Check(!error.empty());
}

void CheckPath(const std::string& path) {
    if (CheckOutputPath(path) != 0) return;
    Check(!path.empty() && path.front() == '/' && path.back() != '/');
    Check(path.find("/../") == std::string::npos && path.size() >= 3 &&
          path.compare(path.size() - 3, 3, "/..") != 0);
}

void CheckHelpAddress(const std::string& input) {
    std::vector<std::string> parts(3);
    size_t part = 0;
    for (char c : input) {
        if (c == '\0' && part < 2)
            ++part;
        else
            parts[part] += c;
    }
    const std::string address = BuildHelpAddress(parts[0], parts[1].c_str(), parts[2].c_str());
    Check(address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0);
    const size_t script = address.find(std::string("/") + kHelpScriptPath + "?");
    Check(script != std::string::npos);
    for (unsigned char c : address) Check(c > 0x20 && c < 0x7F && c != '"' && c != '#' && c != '\\');
    const std::string query = address.substr(script + std::strlen(kHelpScriptPath) + 2);
    size_t ampersands = 0;
    for (char c : query) ampersands += c == '&';
    Check(ampersands <= 1 && query.find('?') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    if (size < 1 || size > 4096) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: CheckUrl(rest); break;
        case 1: CheckPath(rest); break;
        default: CheckHelpAddress(rest); break;
    }
    return 0;
}
