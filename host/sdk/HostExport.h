// Symbol visibility for the host SDK.
//
// Everything is built with hidden visibility. libhost marks the functions and
// classes that plug-ins may call with HOST_API; a plug-in exports only its
// GetPlugIn entry point (PLUGIN_ENTRY).
#pragma once

#define HOST_API __attribute__((visibility("default")))
#define PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))
