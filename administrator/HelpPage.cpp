/*
 * Builds the address of a help page and hands it to the host's shell opener. The base comes from
 * the string resources and goes through CheckedBase, which takes it apart with libcurl's URL
 * parser and rebuilds it from scheme, host and port; a base that fails gives way to the default.
 * The caller's two values are percent-encoded one by one and joined behind the script path as a
 * query.
 */
#include <curl/curl.h>

#include "AdministratorServices.h"
#include "IShellOpen.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string PercentEncode(const char* value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // Reading bytes as unsigned keeps both table indexes within 0 to 15; a signed 0xC3 would shift
    // to a negative index. UTF-8 is encoded byte by byte, so C3 A9 becomes %C3%A9.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(value); *c; ++c) {
        if (IsUnreserved(*c)) {
            encoded += static_cast<char>(*c);
        } else {
            encoded += '%';
            encoded += hex[*c >> 4];
            encoded += hex[*c & 15];
        }
    }
    return encoded;
}

// A host name of letters, digits, '-' and '.', or a bracketed IPv6 address.
bool IsPlainHost(const std::string& host) {
    // The search starts behind the opening bracket and must first stop at the closing one: in
    // "[::1]", five characters long, that is index 4. The size test rules out an empty pair of
    // brackets.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
    return !host.empty() &&
           host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.") ==
               std::string::npos;
}

// "scheme://host[:port]/" when `base` is an http or https address of a host
// and nothing else (no user, path, query or fragment); else empty.
std::string CheckedBase(const std::string& base) {
    // Turns away bare names such as "help.example.test" and addresses such as
    // "javascript:alert(1)" before the parser sees them.
    if (base.find("://") == std::string::npos) return std::string();
    for (unsigned char c : base)
        if (c <= 0x20 || c >= 0x7F) return std::string();
    CURLU* url = curl_url();
    if (!url) return std::string();
    std::string checked;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    char* path = nullptr;
    char* user = nullptr;
    char* query = nullptr;
    char* fragment = nullptr;
    // The chain stops at the first part that fails, so later pointers may stay null, which
    // curl_free accepts. User, query and fragment must fail to be read: success there means the
    // base holds more than a host. A base without a path reads as "/", so the closing slash is
    // optional.
    if (curl_url_set(url, CURLUPART_URL, base.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK && IsPlainHost(host) &&
        curl_url_get(url, CURLUPART_PATH, &path, 0) == CURLUE_OK && std::string(path) == "/" &&
        curl_url_get(url, CURLUPART_USER, &user, 0) != CURLUE_OK &&
        curl_url_get(url, CURLUPART_QUERY, &query, 0) != CURLUE_OK &&
        curl_url_get(url, CURLUPART_FRAGMENT, &fragment, 0) != CURLUE_OK &&
        (std::string(scheme) == "http" || std::string(scheme) == "https")) {
        // Put together from the parts just checked instead of copied from the input; an explicit
        // port such as 8443 is kept.
        checked = std::string(scheme) + "://" + host;
        if (curl_url_get(url, CURLUPART_PORT, &port, 0) == CURLUE_OK) checked += std::string(":") + port;
        checked += "/";
    }
    for (char* part : {scheme, host, port, path, user, query, fragment}) curl_free(part);
    curl_url_cleanup(url);
    return checked;
}

}  // namespace

std::string BuildHelpAddress(const std::string& base, const char* productId, const char* prefix) {
    std::string address = CheckedBase(base);
    if (address.empty()) address = kDefaultHelpBase;
    address += kHelpScriptPath;
    // Written even when no value follows, so two null or empty values give an address that ends in
    // "?".
    address += '?';
    std::string query;
    if (productId && productId[0]) query += "productid=" + PercentEncode(productId);
    if (prefix && prefix[0]) {
        // The separator depends on the first value having been written: a prefix alone gives
        // "?prefix=vdp".
        if (!query.empty()) query += '&';
        query += "prefix=" + PercentEncode(prefix);
    }
    return address + query;
}

std::string HelpBaseAddress() {
    PMString base("0xFA400kAdministratorHelpBaseKey", PMString::kTranslateDuringCall);
    return base.GetUTF8String();
}

int16_t OpenHelpPage(const char* productId, const char* prefix) {
    InterfacePtr<IShellOpen> shell(GetExecutionContextSession(), IID_ISHELLOPEN);
    if (shell) shell->Open(BuildHelpAddress(HelpBaseAddress(), productId, prefix));
    return 0;
}
