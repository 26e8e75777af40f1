// Shared set-up of the item-group tests: a host whose Tessary plug-in is the
// one linked into the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CreateObject.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "IHierarchy.h"
#include "ITransformUtils.h"
#include "DocumentFixture.h"
#include "RefuseCommands.h"
#include "PlugInRegistration.h"
#include "SessionHelpers.h"
#include "TestHost.h"
#include "UIRecord.h"

// Lets tests run against a host that gets the plug-in from the test binary, through the entry
// point declared here. LinkedTessary makes the options for such a host; the other helpers prepare
// files, compare their bytes and query items and alerts. Those that go through the session need
// the host to be running first.
PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace itemgrouptest {

inline host::HostOptions LinkedTessary() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {});
    options.linkedPlugIns.emplace_back("Tessary", GetPlugIn());
    return options;
}

// A file that cannot be opened gives an empty vector, just like an empty file, so a test that
// compares two files should also check that the bytes are not empty.
inline std::vector<uint8_t> FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    // Truncation drops the old content, so writing 10 bytes over a file of 50 leaves 10. Binary
    // mode keeps line-end bytes unchanged.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Saves a layout description as a document file and closes it again.
inline void SaveDescriptionAs(const char* json, const std::filesystem::path& file) {
    // The ASSERT macros below return from this helper only; the calling test goes on unless it
    // checks HasFatalFailure.
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{json}};
    InterfacePtr<IDocumentUtils> utils = hosttest::Session<IDocumentUtils>();
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc.Doc()));
    ASSERT_TRUE(handler);
    ASSERT_EQ(handler->SaveAs(doc.Doc(), IDFile(file.string()), 0), 0);
    ASSERT_EQ(handler->Close(doc.Doc(), 0, false, IDocFileHandler::kCloseWithoutSaving), 0);
    // The handler has closed the document by now, so the fixture has to let go of it.
    doc.Release();
}

inline PMRect Bounds(const UIDRef& item) {
    // Pasteboard coordinates make items with different parents comparable.
    return hosttest::Session<ITransformUtils>()->GetItemBounds(item, CoordinateSpace::kPasteboard);
}

// The item's children; -1 for an item that is gone.
inline int32_t ChildCount(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    return node ? node->GetChildCount() : -1;
}

using RefuseTessaryCommands = hosttest::RefuseCommands;

inline std::size_t AlertCount() { return hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(); }

}  // namespace itemgrouptest
