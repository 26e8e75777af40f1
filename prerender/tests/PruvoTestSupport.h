// Shared set-up of Pruvo's tests: a host with Pruvo's code registered as the
// Pruvo plug-in beside the merge plug-in as built, fixture documents from
// layout descriptions, variable items made the way the merge plug-in
// recognises them, a pass sent over the bus, and Ghostscript's view of an
// EPS file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CreateObject.h"
#include "DocumentFixture.h"
#include "RefuseCommands.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "SessionHelpers.h"
#include "TestHome.h"
#include "TestHost.h"
#include "ToolRun.h"
#include "UIRecord.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRouter.h"
#include "bus/wire/OptimizeDocumentArgs.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace pruvotest {

inline host::HostOptions LinkedPruvoAndMerge() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"Corvane"});
    options.linkedPlugIns.emplace_back("Pruvo", GetPlugIn());
    return options;
}

// A layout description of one 600 x 800 page per spread: `spreads` is the
// JSON of the spreads' item arrays, `extra` further top-level members.
inline std::string PagesJson(const std::vector<std::string>& spreads, const std::string& extra = "",
                             const std::string& layers = R"([{"name": "Layer 1"}])") {
    std::string json = R"({"format": "corvane-layout", "version": 1,
      "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1}, "layers": )" + layers + ",";
    if (!extra.empty()) json += extra + ",";
    json += R"("spreads": [)";
    for (std::size_t i = 0; i < spreads.size(); ++i)
        json += std::string(i ? "," : "") + R"({"pages": [{"size": [600, 800]}], "items": [)" + spreads[i] + "]}";
    return json + "]}";
}

// A black rectangle at left, top, right, bottom (spread coordinates).
inline std::string Box(int l, int t, int r, int b, const std::string& more = "") {
    char text[200];
    std::snprintf(text, sizeof text, R"({"type": "frame", "bounds": [%d, %d, %d, %d], "fill": "Black"%s%s})", l, t, r,
                  b, more.empty() ? "" : ", ", more.c_str());
    return text;
}

// One variable link (kind 0, key "k") in the item's Corvane store, as the
// merge plug-in writes it: its 548 then finds the item variable.
inline int32_t MakeVariable(hosttest::DocumentFixture& doc, const UIDRef& item) {
    // The link record: length, version 1, type 0, one key section.
    const std::vector<uint8_t> link = {0, 0, 0, 18, 0, 1, 0, 0, 0, 10, 5, 'k', 'y', '.', 'r', '1', 1, 'k'};
    std::vector<uint8_t> block(16 + link.size(), 0);
    const auto put = [&block](std::size_t at, std::size_t value) {
        for (std::size_t i = 0; i < 4; ++i) block[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    };
    put(0, 8 + link.size());
    put(4, 1);
    put(8, link.size());
    std::memcpy(block.data() + 12, "ZVQp", 4);
    std::memcpy(block.data() + 16, link.data(), link.size());
    return doc.SetItemBlock(item, block);
}

// A saved document (its folder is where a pass writes its EPS files),
// opened for the test.
struct SavedDocument {
    std::filesystem::path folder;
    std::unique_ptr<hosttest::DocumentFixture> doc;

    SavedDocument(const std::string& json, const std::string& name) {
        folder = hosttest::TestHome::Current() / ("docs-" + name);
        std::filesystem::create_directories(folder);
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{json});
        InterfacePtr<IDocumentUtils> utils = hosttest::Session<IDocumentUtils>();
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc->Doc()));
        EXPECT_TRUE(handler && handler->SaveAs(doc->Doc(), IDFile((folder / name).string()), 0) == 0);
    }
    std::vector<std::filesystem::path> EpsFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".eps") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
};

// One selector-571 request as a driver fills it.
struct PassRequest {
    ModuleArgsRecord args{};
    ModuleReplyRecord reply{};
    UIDRef document;
    uint8_t stop = 0xEE;

    explicit PassRequest(const UIDRef& doc, int32_t mode, uint8_t flagB = 0) : document(doc) {
        args.flag[1] = flagB;
        args.num[0] = mode;
        SetOptimizeArgsOption(args, kOptimizeOption1At, 1);
        SetOptimizeArgsOption(args, kOptimizeOption2At, 1);
    }
    // The block's result; the outcome is Outcome().
    int32_t Send(int32_t selector = 571) {
        args.param[0] = &document;
        args.param[1] = &stop;
        reply.senderCode = kCodeCorvane;
        ModuleCallBlock block{-1, selector, &reply, &args};
        EXPECT_EQ(CallModule(kCodePruvo, 0, &block), 0);
        return block.result;
    }
    int32_t Outcome() const {
        int32_t outcome = 0;
        std::memcpy(&outcome, &reply, 4);
        return outcome;
    }
    std::string ReplyText() const {
        const auto* text = reinterpret_cast<const uint8_t*>(&reply) + kOptimizeReplyTextAt;
        return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    }
};

// Ghostscript's bounding box of what the EPS draws (bbox device), in the
// EPS's own coordinates; false when it did not run cleanly.
inline bool DrawnBox(const std::filesystem::path& eps, double box[4]) {
    std::string out;
    if (!hosttest::Ghostscript(eps.string(), "bbox", &out)) return false;
    const std::size_t at = out.find("%%HiResBoundingBox:");
    if (at == std::string::npos) return false;
    return std::sscanf(out.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box[0], &box[1], &box[2],
                       &box[3]) == 4;
}

using RefusePruvoCommands = hosttest::RefuseCommands;

inline std::size_t AlertCount() { return hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(); }

}  // namespace pruvotest
