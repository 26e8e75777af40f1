// Recording fake of the administrator plug-in's module ("ZVQl") for tests:
// 1310 writes 1 into byte 0 of the argument record; 1314, 1316 and 1319
// answer 0; anything else -1.
//
// 1322 (download a URL to a file: a1 URL and a2 UTF-8 path as 8-bit string
// objects, a3 the time value, -1 for the head only; out a4 the transfer
// status, a5 its error text, a6 the HTTP code) answers 0 and serves the
// URL as a test chose it (unless a test scripts 1322 itself):
// - a host "unreachable.invalid": transfer status 6, "Could not resolve host";
// - a path with "/status/<code>/": that HTTP code, and a download leaves
//   the error page at a2 (as a real transfer writes the body it gets);
// - a path with "/link-out/": 200, and a download leaves a symbolic link
//   at a2 to "../outside.pdf" (out of the folder it was asked to write in);
// - anything else: 200, and a download writes "asset <URL>" to a2.
// Each request is noted as "<mode> <URL> -> <path>".
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {

standin::ScriptedAnswer Present() {
    standin::ScriptedAnswer answer;
    answer.result = 0;
    answer.writes.push_back(standin::Write(standin::Target::kArgs, 0, 0, uint8_t{1}));
    return answer;
}

template <class T>
T* Arg(const ModuleRequest& request, int k) {
    return static_cast<T*>(request.Arg(k));
}

bool ServeDownload(const ModuleRequest& request) {
    const auto* url = Arg<const std::string>(request, 1);
    const auto* path = Arg<const std::string>(request, 2);
    const auto* mode = Arg<const int32_t>(request, 3);
    auto* transfer = Arg<int32_t>(request, 4);
    auto* errorText = Arg<std::string>(request, 5);
    auto* code = Arg<int32_t>(request, 6);
    request.SetResult(0);
    if (!url) return true;
    const bool download = !mode || *mode != -1;
    standin::AddNote(std::to_string(mode ? *mode : 0) + " " + *url + " -> " + (path ? *path : std::string()));
    if (url->find("://unreachable.invalid") != std::string::npos) {
        if (transfer) *transfer = 6;
        if (errorText) *errorText = "Could not resolve host";
        return true;
    }
    const size_t status = url->find("/status/");
    if (status != std::string::npos) {
        if (code) *code = std::atoi(url->c_str() + status + 8);
        if (download && path && !path->empty()) std::ofstream(*path, std::ios::binary) << "error page";
        return true;
    }
    if (code) *code = 200;
    if (!download || !path || path->empty()) return true;
    if (url->find("/link-out/") != std::string::npos) {
        if (::symlink("../outside.pdf", path->c_str()) != 0) standin::AddNote("symlink failed");
        return true;
    }
    std::ofstream(*path, std::ios::binary) << "asset " << *url;
    return true;
}

bool Handle(const SelectorSpec& spec, const ModuleRequest& request) {
    if (spec.selector == 1322) return ServeDownload(request);
    return false;
}

}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeAdministrator,
        {
            SelectorSpec(1310).Args().Answer(Present()),
            SelectorSpec(1314).Args({0, 0}),
            SelectorSpec(1316).Record(368).Args(),
            SelectorSpec(1319).Args({0, 0, 4}),
            SelectorSpec(1322).Args({0, 0, 4, 4, 0, 4}),
        },
        -1,
        &Handle,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("FakeAdministrator")
