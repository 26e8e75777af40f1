// IScriptProvider: answers script requests for the property IDs its plug-in
// claims on a boss.
//
// A provider is an add-in on the target's boss, declared in the plug-in's
// resources under "scriptProviders" with the IDs it claims, the script object
// class and each property's name:
//
//   "scriptProviders": [ { "class": "kPageItemBoss", "impl": "+0x24",
//       "name": "FooSlugScriptProvider", "object": "pageItem",
//       "properties": [ { "id": "BPsd", "name": "fooSlugData" } ] } ]
//
// It sits on the boss under its own implementation number as interface ID
// (or "iid" when given). Requests reach the providers of the target's class
// and its parents in registration order; the first that claims the ID gets
// it. A plug-in that claims an ID already claimed on the same class is
// refused when it loads. Unclaimed properties and every method get the base
// answer, kScriptResultUnknownProperty.
//
// A set hands the provider its own copy of the value text. A provider checks
// the value before it changes anything, and makes its change with its own
// command, so that a set is one undo step and a refused one leaves the item
// and the undo history alone. Providers answer through their result and show
// no alert.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "ScriptTarget.h"

class IScriptProvider : public IPMUnknown {
public:
    virtual int32_t HandleRequest(ScriptRequest* request) = 0;
};
