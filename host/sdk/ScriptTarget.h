// ScriptTarget: what a script request is about: the application, a document
// (its UIDRef) or a page item of a document (its UIDRef). A target names its
// object and owns nothing; a request on a target whose document was closed
// answers kScriptResultNoTarget.
#pragma once

#include <cstdint>
#include <string>

#include "ScriptConstants.h"
#include "UIDRef.h"

struct ScriptTarget {
    enum Kind : uint8_t { kApplication, kDocument, kPageItem };
    Kind kind = kApplication;
    UIDRef ref;

    static ScriptTarget Application() { return {}; }
    static ScriptTarget Document(const UIDRef& doc) { return {kDocument, doc}; }
    static ScriptTarget PageItem(const UIDRef& item) { return {kPageItem, item}; }
};

// One request on a target: get or set a property, or call a method.
struct ScriptRequest {
    enum Access : uint8_t { kGet, kSet, kMethod };
    Access access = kGet;
    ScriptID id = 0;
    ScriptTarget target;
    // A set: the provider's own copy of the value text (UTF-8). A get: the
    // answer.
    std::string value;
};
