// What the build, renumbering and proof tests share: a host over the linked
// Tabulon (whose start-up registers it with its own batch processor),
// catalogue documents saved to a scratch folder, Tabulon's list filled
// directly, and the road run through its idle steps to the end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PMString.h"
#include "TabulonTestSupport.h"
#include "UIDRef.h"
#include "UIRecord.h"

namespace buildtest {

namespace fs = std::filesystem;

// A document of `pages` pages numbered from `firstNumber` (labels with
// `prefix`), each page holding `itemsPerPage` frames of `tagsPerItem` tags
// ("<stem>p<page>i<item>t<tag>"; manufacturer "M" when `withMfg`).
struct CatalogueDoc {
    std::string name;
    int firstNumber = 1;
    int pages = 1;
    int itemsPerPage = 1;
    int tagsPerItem = 1;
    std::string prefix{};
    bool withMfg = true;
    // Further sections after the first, as the layout description lists
    // them ("{"page": 3, "auto": true}, ...").
    std::string moreSections{};
};

// The description text of such a document, without its tags.
std::string CatalogueJson(const CatalogueDoc& doc);

class BuildTest : public ::testing::Test {
protected:
    BuildTest();
    ~BuildTest() override;

    // Saves the document (tags set through the tag command) and answers
    // its path.
    fs::path Save(const CatalogueDoc& doc);
    void SetList(const std::vector<fs::path>& files);
    // Runs the idle steps until no build is requested or running (at most
    // `limit`); the number of steps.
    int RunIdleToEnd(int limit = 2000);
    // Loads `script` and asks for a build, then runs it to its end.
    void Build(const std::string& script);
    // The build dialog step: output type `type`, then OK.
    static std::string BuildDialog(int type);
    static std::string ChooseSave(const fs::path& file);
    static std::string Alert(const char* key, int press);
    static std::string Translated(const char* key);
    static std::vector<host::ui::UIEvent> Alerts();
    // The page numbers of a saved document's pages (reopened).
    std::vector<int32_t> PageNumbers(const fs::path& file);
    // The index of each section's first page in a saved document.
    std::vector<int32_t> SectionStarts(const fs::path& file);
    static std::string ReadFile(const fs::path& file);

    hosttest::TestHost host_;
    fs::path folder_;
};

}  // namespace buildtest
