// Shared set-up of the placing tests: a document, the fixture files copied
// into a folder of the test's own (so a test may remove or rewrite them),
// and short ways to import and place.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "IImportResourceCmdData.h"
#include "IPlaceItemCmdData.h"
#include "LayoutTestSupport.h"
#include "PlaceIDs.h"
#include "PlaceSupport.h"

namespace placetest {

// Pages count from 1, and a number outside the file is passed on as it is. Handing Place no
// PlacePage is not the same as handing it these defaults: without one no options are set, and the
// stored preferences decide.
struct PlacePage {
    int32_t page = 1, crop = 3;
    bool transparent = false;
};

class PlaceTest : public testing::Test {
protected:
    PlaceTest() : host_(layouttest::NoPlugIns()), doc_(0, Settings()) {
        static int serial = 0;
        // The process ID keeps parallel runs apart and the serial the tests within one run: the
        // second test of process 4321 gets a folder ending in 4321-2. A folder left by an earlier
        // process with the same ID is removed first.
        dir_ = std::filesystem::temp_directory_path() /
               ("corvane-place-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        for (const auto& entry : std::filesystem::directory_iterator(std::string(LAYOUT_FIXTURES) + "/place")) {
            std::filesystem::copy_file(entry.path(), dir_ / entry.path().filename());
        }
    }
    ~PlaceTest() override { std::filesystem::remove_all(dir_); }

    static NewDocumentSettings Settings() {
        NewDocumentSettings s;
        s.pageWidth = 600;
        s.pageHeight = 600;
        return s;
    }
    IDataBase* DB() const { return doc_.DB(); }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    UIDRef Frame(const PMRect& bounds = PMRect(0, 0, 300, 300)) {
        return layouttest::NewItem(UIDRef(DB(), host::layout::Spreads(DB()).front()), bounds,
                                   IFrameContentKind::kGraphic);
    }

    // Import and place in one sequence; the placed item (the frame for
    // text), or kInvalidUID.
    UID Place(const UIDRef& frame, const std::string& name, const PlacePage* page = nullptr) {
        // Opened before both commands and held until the return, so import and place undo
        // together. The early returns close it as well.
        CmdUtils::SequenceContext seq;
        UIDList imported;
        if (layouttest::RunCommand(kImportResourceCmdBoss, UIDList(DB()), [&](ICommand* cmd) {
                InterfacePtr<IImportResourceCmdData> data(cmd, IID_IIMPORTRESOURCECMDDATA);
                data->Set(DB(), IDFile(File(name)), 0);
                if (page) data->SetPDFOptions(page->page, page->crop, page->transparent);
            }, &imported) != 0) {
            return kInvalidUID;
        }
        UIDList placed;
        if (layouttest::RunCommand(kPlaceItemInGraphicFrameCmdBoss, UIDList(DB()), [&](ICommand* cmd) {
                InterfacePtr<IPlaceItemCmdData> data(cmd, IID_IPLACEITEMCMDDATA);
                data->Set(DB(), frame.GetUID(), imported.At(0), 0);
            }, &placed) != 0) {
            return kInvalidUID;
        }
        return placed.At(0);
    }

    // The order matters: members are built from the top down and destroyed from the bottom up, so
    // the document goes before the host it runs in.
    hosttest::TestHost host_;
    layouttest::ClearErrorOnExit clear_;
    hosttest::DocumentFixture doc_;
    std::filesystem::path dir_;
};

}  // namespace placetest
