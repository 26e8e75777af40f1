/*
 * Builds small catalogue documents on disk and drives whole index builds over them without a user.
 * Save turns a CatalogueDoc into JSON, tags the items and writes the file; SetList then puts such
 * files into the shared batch state. Build loads a script of expected dialogs and alerts, requests
 * the build and runs idle steps until nothing is pending, so the script has to be complete
 * beforehand. The remaining helpers write pieces of that script or read back alerts, page numbers
 * and files. The batch list is global, so it is emptied before and after each test.
 */
#include "IndexBuildTestSupport.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "DocumentFixture.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "IPageList.h"
#include "ISectionList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "SDKLayoutHelper.h"
#include "batch/TabulonBatch.h"
#include "build/IndexBuild.h"
#include "build/IndexBuildState.h"
#include "prefs/TabulonPrefs.h"
#include "tags/ItemIndexTags.h"

namespace buildtest {

// Places 50 by 50 frames ten to a row, 58 apart, so item 12 lies at left 136 and top 78. Up to 130
// items fit fully on a page; a further row would run over its lower edge.
std::string CatalogueJson(const CatalogueDoc& doc) {
    std::string spreads;
    for (int p = 0; p < doc.pages; ++p) {
        std::string items;
        for (int i = 0; i < doc.itemsPerPage; ++i) {
            const int left = 20 + (i % 10) * 58, top = 20 + (i / 10) * 58;
            items += std::string(i ? ", " : "") + R"({"type": "frame", "bounds": [)" + std::to_string(left) + ", " +
                     std::to_string(top) + ", " + std::to_string(left + 50) + ", " + std::to_string(top + 50) + "]}";
        }
        spreads += std::string(p ? ", " : "") + R"({"pages": [{"size": [612, 792]}], "items": [)" + items + "]}";
    }
    std::string sections = R"("sections": [{"page": 0, "auto": false, "start": )" + std::to_string(doc.firstNumber);
    if (!doc.prefix.empty()) sections += R"(, "prefix": ")" + doc.prefix + R"(", "includePrefix": true)";
    sections += "}";
    // Further sections are given as finished JSON without a leading comma, since it is added here.
    if (!doc.moreSections.empty()) sections += ", " + doc.moreSections;
    sections += "], ";
    return R"({"format": "corvane-layout", "version": 1, )" + sections + R"("spreads": [)" + spreads + "]}";
}

BuildTest::BuildTest() : host_(tabulontest::LinkedTabulon()) {
    SetDefaultTabulonPrefs();
    static int counter = 0;
    const char* home = std::getenv("HOME");
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for the tests within one program.
    folder_ = fs::path(home ? home : "/tmp") / ("index-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Works only on an existing folder, so it comes after the creation. It resolves symbolic
    // links, which lets tests look for these paths in messages.
    folder_ = fs::canonical(folder_);
    TabulonBatch.state.fileList.clear();
}

BuildTest::~BuildTest() {
    TabulonBatch.state.fileList.clear();
    std::error_code ignored;
    // The overload with an error code does not throw for file system errors, which matters in a
    // destructor.
    fs::remove_all(folder_, ignored);
}

fs::path BuildTest::Save(const CatalogueDoc& doc) {
    const fs::path file = folder_ / doc.name;
    hosttest::DocumentFixture fixture(hosttest::DocumentFixture::Description{CatalogueJson(doc)});
    for (int p = 0; p < doc.pages; ++p) {
        for (int i = 0; i < doc.itemsPerPage; ++i) {
            IndexTagList tags;
            for (int t = 0; t < doc.tagsPerItem; ++t) {
                IndexTag tag;
                // The text names its origin, counted from zero: the first tag of the first item on
                // the first page of "a.indd" is "ap0i0t0".
                const std::string text = doc.name.substr(0, doc.name.find('.')) + "p" + std::to_string(p) + "i" +
                                         std::to_string(i) + "t" + std::to_string(t);
                tag.level[0] = PMString(text.c_str(), PMString::kNoTranslate);
                if (doc.withMfg) tag.manufacturer = PMString("M", PMString::kNoTranslate);
                tags.push_back(tag);
            }
            // Items are numbered through the document page by page, so with 3 items on each page,
            // item 1 of page 2 is 2 * 3 + 1 = 7.
            EXPECT_EQ(SetItemIndexTags(fixture.Item(p * doc.itemsPerPage + i), tags), 0);
        }
    }
    SDKLayoutHelper helper;
    EXPECT_EQ(helper.SaveDocumentAs(fixture.Doc(), IDFile(file.string()), 0), 0);
    return file;
}

void BuildTest::SetList(const std::vector<fs::path>& files) {
    TabulonBatch.state.fileList.clear();
    for (const fs::path& f : files) TabulonBatch.state.fileList.push_back({0, IDFile(f.string())});
}

// Returns the number of steps taken. Reaching the limit ends the loop with the build still
// pending, so callers should check the state or the count.
int BuildTest::RunIdleToEnd(int limit) {
    int steps = 0;
    while ((BuildState().buildRequested || BuildState().batchRunning) && steps < limit) {
        RunIndexBuildIdleStep();
        ++steps;
    }
    return steps;
}

void BuildTest::Build(const std::string& script) {
    // The script must be in place before the request, because the build dialog already appears
    // during RunTabulonBuild.
    hosttest::LoadUIScript(script);
    RunTabulonBuild();
    RunIdleToEnd();
}

// The type is the position to select in the dialog's list, and OK is pressed even if that position
// cannot be chosen.
std::string BuildTest::BuildDialog(int type) {
    return R"({ "dialog": 268, "plugin": "0x13C700", "do": [ { "set": "0x13C77E", "select": )" + std::to_string(type) +
           R"( }, { "press": "kOKButtonWidgetID" } ] })";
}

std::string BuildTest::ChooseSave(const fs::path& file) {
    return R"({ "choose": "save", "file": ")" + file.string() + R"(" })";
}

std::string BuildTest::Translated(const char* key) {
    return PMString(key, PMString::kTranslateDuringCall).GetUTF8String();
}

std::string BuildTest::Alert(const char* key, int press) {
    std::string text;
    for (char c : Translated(key)) {
        // Quotation marks and backslashes are escaped, or a message containing them would break
        // the JSON of the script.
        if (c == '"' || c == '\\') text += '\\';
        text += c;
    }
    return R"({ "alert": { "contains": ")" + text + R"(" }, "press": )" + std::to_string(press) + " }";
}

std::vector<host::ui::UIEvent> BuildTest::Alerts() { return hosttest::UIEvents(host::ui::UIEvent::Kind::Alert); }

std::vector<int32_t> BuildTest::PageNumbers(const fs::path& file) {
    SDKLayoutHelper helper;
    UIDRef doc;
    std::vector<int32_t> numbers;
    // A file that cannot be opened gives an empty list, the same as a document without pages.
    if (helper.OpenDocument(IDFile(file.string()), 0, false, &doc) != 0) return numbers;
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(doc));
    InterfacePtr<ISectionList> sections(InstantiateAs<ISectionList>(doc));
    // The interfaces are tested in the loop condition, so that the document is closed below even
    // when one of them is missing.
    for (int32_t i = 0; pages && sections && i < pages->GetPageCount(); ++i)
        numbers.push_back(sections->GetPageNumber(pages->GetNthPageUID(i)));
    helper.CloseDocument(doc, 0);
    return numbers;
}

std::vector<int32_t> BuildTest::SectionStarts(const fs::path& file) {
    SDKLayoutHelper helper;
    UIDRef doc;
    std::vector<int32_t> starts;
    if (helper.OpenDocument(IDFile(file.string()), 0, false, &doc) != 0) return starts;
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(doc));
    InterfacePtr<ISectionList> sections(InstantiateAs<ISectionList>(doc));
    for (int32_t i = 0; pages && sections && i < sections->GetSectionCount(); ++i) {
        SectionSettings section;
        // Gives the position of the section's first page in the document, not the page number that
        // is printed there.
        if (sections->GetNthSection(i, &section)) starts.push_back(pages->GetPageIndex(section.startPage));
    }
    helper.CloseDocument(doc, 0);
    return starts;
}

// A missing file reads as an empty string. Binary mode leaves the line ends as they were written.
std::string BuildTest::ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace buildtest
