// The HTTP data-source module ("ZVQL"), over libcurl: the data-source name
// is the base URL (http or https only). A value query asks for the base URL
// followed by fragment 1 and fragment 2, in which every replaceable
// parameter ("<NAME>") is replaced by its value percent-encoded, so a value
// can never change the request's structure; the response body is the value.
//
// Answers: 2xx the body; 404 no match (-10012); another 4xx -10044 and 5xx
// -10047, both with the body as the message; a transport failure -10043. TLS
// peers are verified; redirects stay on http and https; every request is
// bounded in time and in size.
#include <curl/curl.h>

#include <memory>
#include <string>

#include "DataSourceSupport.h"
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {

constexpr int16_t kHttpNoMatch = -10012;
constexpr int16_t kHttpBadTag = -10041;
constexpr int16_t kHttpModuleError = -10043;
constexpr int16_t kHttpRequestRefused = -10044;
constexpr int16_t kHttpServerError = -10047;
constexpr std::size_t kMaxBody = 16u << 20;
constexpr std::size_t kMaxMessage = 1024;

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using Curl = std::unique_ptr<CURL, CurlDeleter>;

class HttpConnection : public standin::DataSourceConnection {
public:
    void Close() override { curl.reset(); }
    std::string baseUrl;
    std::string user;
    std::string password;
    Curl curl;
};

struct Response {
    long code = 0;
    std::string body;
    std::string error;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    if (body->size() + bytes > kMaxBody) return 0;  // ends the transfer
    body->append(data, bytes);
    return bytes;
}

bool IsHttpUrl(const std::string& url) {
    std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl_url(), curl_url_cleanup);
    char* scheme = nullptr;
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
        return false;
    }
    const std::string text = scheme;
    curl_free(scheme);
    return text == "http" || text == "https";
}

// One request on the connection's handle; `headOnly` asks without a body.
bool Perform(HttpConnection& connection, const std::string& url, bool headOnly, Response* response) {
    if (!connection.curl) connection.curl.reset(curl_easy_init());
    CURL* curl = connection.curl.get();
    if (!curl) return response->error = "out of memory", false;
    curl_easy_reset(curl);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_NOBODY, headOnly ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response->body);
    if (!connection.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, connection.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, connection.password.c_str());
    }
    const CURLcode done = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (done != CURLE_OK) {
        response->error = error[0] ? error : curl_easy_strerror(done);
        return false;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response->code);
    return true;
}

// The fragments with every "<NAME>" replaced by its value, percent-encoded;
// false (with the tag) for a name that is not a given parameter.
bool ExpandRequest(const standin::DataSourceQuery& query, std::string* path, std::string* badTag) {
    const std::string source = query.fragment1 + query.fragment2;
    for (std::size_t i = 0; i < source.size();) {
        const std::size_t length = standin::ParameterTagLength(source, i);
        if (length == 0) {
            *path += source[i++];
            continue;
        }
        const std::string tag = source.substr(i, length);
        const standin::ModuleParam* found = standin::FindParameter(query.parameters, tag);
        if (!found) return *badTag = tag, false;
        char* encoded = curl_easy_escape(nullptr, found->value.data(), static_cast<int>(found->value.size()));
        if (!encoded) return *badTag = tag, false;
        *path += encoded;
        curl_free(encoded);
        i += length;
    }
    return true;
}

std::unique_ptr<standin::DataSourceConnection> Create() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    return std::make_unique<HttpConnection>();
}

int16_t Connect(standin::DataSourceConnection& base, const std::string& name, const std::string& user,
                const std::string& password, std::string* message) {
    auto& connection = static_cast<HttpConnection&>(base);
    if (!IsHttpUrl(name)) return *message = "the data source is not an http or https URL", kHttpModuleError;
    connection.baseUrl = name;
    connection.user = user;
    connection.password = password;
    Response response;
    if (!Perform(connection, name, true, &response)) return *message = response.error, kHttpModuleError;
    standin::AddNote("connect " + name);
    return 0;
}

int16_t Query(standin::DataSourceConnection& base, const standin::DataSourceQuery& query, std::string* value,
              std::string* message) {
    auto& connection = static_cast<HttpConnection&>(base);
    if (connection.baseUrl.empty()) return *message = "not connected", kHttpModuleError;
    std::string path;
    std::string badTag;
    if (!ExpandRequest(query, &path, &badTag)) return *message = "unknown tag " + badTag, kHttpBadTag;
    const std::string url = connection.baseUrl + path;
    standin::AddNote("GET " + url);
    Response response;
    if (!Perform(connection, url, false, &response)) return *message = response.error, kHttpModuleError;
    if (response.code >= 200 && response.code < 300) {
        *value = std::move(response.body);
        return 0;
    }
    *message = response.body.substr(0, kMaxMessage);
    if (response.code == 404) return kHttpNoMatch;
    if (response.code >= 400 && response.code < 500) return kHttpRequestRefused;
    if (response.code >= 500) return kHttpServerError;
    return kHttpModuleError;
}

// The module offers no statement entries.
bool List(const std::string&, int32_t, std::string*) { return false; }

const standin::DataSourceBackend kBackend{850, kHttpModuleError, "HTTP", &Create, &Connect, &Query, &List};

bool Handle(const SelectorSpec&, const ModuleRequest& request) { return standin::ServeDataSourceCall(kBackend, request); }

}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeHttpSource,
        standin::DataSourceSelectors(850, kHttpParamRecordSize),
        std::nullopt,
        &Handle,
        &standin::ResetDataSourceConnections,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("OutsideHttp")
