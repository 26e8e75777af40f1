// Resolving data texts to files: the search order, "./" paths inside the
// document's folder, full paths, file types, master spreads and what a
// collecting resolution records.
#include <unistd.h>

#include <cstring>
#include <string>

#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "ReportsTestSupport.h"
#include "records/settings/MergeModuleMode.h"
#include "reports/assets/AssetResolution.h"
#include "reports/assets/MergeDocumentFolder.h"

namespace {

using namespace reportstest;

// What one resolution left behind, copied out of the local buffers that the call worked on. The
// defaults for found and type are what a test sees if the call writes nothing.
struct Outcome {
    std::string path;
    uint8_t found = 0;
    int32_t type = -1;
    std::string dataText;  // the caller's buffer afterwards
};

// Sets up a scratch folder tree, a document and a known set of search preferences. A test then
// places files, adjusts the preferences and calls Resolve.
class Resolving : public ReportsHost {
protected:
    // The preferences are shared by the whole application, so each one the search reads is set
    // here and not assumed. The job's document file is named but not created; the tests need just
    // its folder, "job".
    Resolving() {
        VNCVAppPrefsRec& prefs = AppPrefs();
        prefs.searchRecordLabelFolder = 1;
        prefs.searchDocumentFolder = 1;
        prefs.searchSubfolders = 0;
        std::memset(prefs.searchPaths, 0, sizeof prefs.searchPaths);
        fs::create_directories(s / "job");
        JobSourceFile() = IDFile((s / "job" / "job.indd").string());
    }
    // The module mode and the global folders outlive the fixture. Left as a test set them, they
    // would change the results of the tests that follow.
    ~Resolving() override {
        MergeModuleMode = 0;
        std::memset(AppPrefs().searchPaths, 0, sizeof AppPrefs().searchPaths);
    }

    // Runs one resolution and fills in the caller folder and the document where the test gave
    // none. The request is taken by value, so these additions and the pointer to the local text
    // buffer do not reach the caller's object, which can be used again.
    Outcome Resolve(const std::string& text, AssetRequest request = {}) {
        char data[kAssetDataTextSize] = {};
        // The buffer starts zeroed and the copy stops one byte short, so the text is terminated
        // even when it fills the buffer.
        std::strncpy(data, text.c_str(), sizeof data - 1);
        request.dataText = data;
        if (!request.callerFolder) request.callerFolder = caller.c_str();
        if (!request.document.GetDataBase()) request.document = doc.Doc();
        // The marker text shows whether the call wrote a path at all.
        char path[kAssetPathBufferSize] = "untouched";
        Outcome outcome;
        AssetAnswer answer;
        answer.path = path;
        answer.found = &outcome.found;
        answer.fileType = &outcome.type;
        EXPECT_EQ(ResolveAssetFile(request, answer, 0), 0);
        outcome.path = path;
        outcome.dataText = data;
        return outcome;
    }
    // Copies at most 1,023 bytes into a slot that the constructor has zeroed, which keeps the path
    // terminated.
    static void SetGlobal(int slot, const fs::path& folder) {
        std::strncpy(AppPrefs().searchPaths[slot], folder.c_str(), 1023);
    }
    std::string In(const std::string& relative) const { return (s / relative).string(); }
    // As a record fetch leaves it: the path of the data file it opened.
    static void SetLabel(const std::string& dataFile) {
        // The file name at the end matters as little as that of the job's document. With
        // "label/record.txt" the folder searched is "label".
        std::snprintf(EngineWork.currentDataFilePath, sizeof EngineWork.currentDataFilePath, "%s", dataFile.c_str());
    }

    // The scratch folder is declared before the document, so it exists by the time the constructor
    // body uses it and is removed after the document has gone.
    Scratch s;
    hosttest::DocumentFixture doc;
    std::string caller;  // the caller's folder: none unless a test sets it
};

// Both folders hold a file of the same name, so the path that comes back shows which was searched
// first. The global folder is a fallback.
TEST_F(Resolving, TheDocumentFolderComesBeforeAGlobalFolder) {
    s.File("job/a.pdf");
    s.File("global/a.pdf");
    SetGlobal(0, s / "global");
    const Outcome found = Resolve("a.pdf");
    EXPECT_EQ(found.found, 1);
    EXPECT_EQ(found.path, In("job/a.pdf"));
    EXPECT_EQ(found.type, kAssetGenericFile);
}

// The order is the document's folder, the record label's folder, the caller's folder and then the
// global folders by slot number.
TEST_F(Resolving, FoldersAreSearchedInTheirOrder) {
    // Each row removes the winner of the row before, so the next place shows.
    caller = In("caller");
    fs::create_directories(caller);
    SetLabel(In("label/record.txt"));
    // Slot 3 is filled before slot 1, and slots 0 and 2 stay empty. The early folder still wins,
    // so the slot number decides and a gap does not end the search.
    SetGlobal(3, s / "global-late");
    SetGlobal(1, s / "global-early");
    struct Row {
        const char* present;  // where the name is, beside those of the later rows
        const char* expected;
    } rows[] = {
        {"job/x.indd", "job/x.indd"},
        {"label/x.indd", "label/x.indd"},
        {"caller/x.indd", "caller/x.indd"},
        {"global-early/x.indd", "global-early/x.indd"},
        {"global-late/x.indd", "global-late/x.indd"},
    };
    // All five files exist before the first search, so each result is a choice between the places
    // still left and not the one possible match.
    for (const Row& row : rows) s.File(row.present);
    for (const Row& row : rows) {
        const Outcome outcome = Resolve("x.indd");
        EXPECT_EQ(outcome.found, 1) << row.expected;
        EXPECT_EQ(outcome.path, In(row.expected));
        EXPECT_EQ(outcome.type, kAssetDocumentFile);
        fs::remove(s / row.present);
    }
    // Nothing left in a folder: a master spread of that exact name.
    AssetRequest masters;
    // Master spreads are asked for by a flag in the request and matched with regard to case. The
    // answer's path is then the spread's name and not a file path.
    masters.masterSpreads = true;
    const Outcome master = Resolve("A-Master", masters);
    EXPECT_EQ(master.found, 1);
    EXPECT_EQ(master.path, "A-Master");
    EXPECT_EQ(master.type, kAssetMasterSpread);
    EXPECT_EQ(Resolve("A-Master").found, 0);  // only when the caller asks for masters
    EXPECT_EQ(Resolve("a-master", masters).found, 0);
    const Outcome none = Resolve("x.indd");
    EXPECT_EQ(none.found, 0);
    EXPECT_EQ(none.path, "x.indd");  // the buffer keeps the data text
}

// Each switch removes one place. With the document folder off the label folder answers, and with
// both off nothing is left, although both files still exist.
TEST_F(Resolving, SwitchedOffFoldersAreSkipped) {
    s.File("job/a.pdf");
    s.File("label/a.pdf");
    SetLabel(In("label/r.txt"));
    AppPrefs().searchDocumentFolder = 0;
    EXPECT_EQ(Resolve("a.pdf").path, In("label/a.pdf"));
    AppPrefs().searchRecordLabelFolder = 0;
    EXPECT_EQ(Resolve("a.pdf").found, 0);
}

TEST_F(Resolving, SubfoldersAreSearchedOnlyWhenAskedAndNeverThroughLinks) {
    s.File("job/deep/er/b.pdf");
    s.File("elsewhere/c.pdf");
    // The link leads to a folder that does hold c.pdf, so a search that followed links would find
    // it.
    fs::create_directory_symlink(s / "elsewhere", s / "job/linked");
    EXPECT_EQ(Resolve("b.pdf").found, 0);
    AppPrefs().searchSubfolders = 1;
    EXPECT_EQ(Resolve("b.pdf").path, In("job/deep/er/b.pdf"));
    EXPECT_EQ(Resolve("c.pdf").found, 0);

    // Depth first: a folder's own subfolders come before its next sibling.
    s.File("job/a/deep/d.pdf");
    s.File("job/b/d.pdf");
    s.File("job/c/d.pdf");
    // The copy under "a" lies one level deeper than the one under "b" and still wins. Once it is
    // gone, "b" comes before "c".
    EXPECT_EQ(Resolve("d.pdf").path, In("job/a/deep/d.pdf"));
    fs::remove(s / "job/a/deep/d.pdf");
    EXPECT_EQ(Resolve("d.pdf").path, In("job/b/d.pdf"));

    // The caller's folder follows the caller's own flag.
    AppPrefs().searchSubfolders = 0;
    // This spelling leads back to the scratch folder itself. The expected result has no ".." in
    // it, so the folder is brought to its plain form before it is searched.
    caller = In("elsewhere/..");
    AssetRequest deep;
    // The preference is off at this point, so the request's flag alone opens the subfolders of the
    // caller's folder. Without the flag the same text is not found.
    deep.callerSubfolders = true;
    EXPECT_EQ(Resolve("c.pdf", deep).path, In("elsewhere/c.pdf"));
    EXPECT_EQ(Resolve("c.pdf").found, 0);
}

// A text starting with "./" is tied to the document's folder, and a match replaces the text in the
// caller's buffer with the full path.
TEST_F(Resolving, DotPathsResolveInsideTheDocumentFolderOnly) {
    s.File("job/images/a.pdf");
    s.File("x.pdf");
    // The link lies inside the folder but its target does not. Refusing it needs a check of where
    // the path really ends, as its text alone looks harmless.
    fs::create_symlink(s / "x.pdf", s / "job/link.pdf");
    const Outcome inside = Resolve("./images/a.pdf");
    EXPECT_EQ(inside.found, 1);
    EXPECT_EQ(inside.path, In("job/images/a.pdf"));
    EXPECT_EQ(inside.dataText, In("job/images/a.pdf"));  // rewritten in place

    // Each text reaches the existing x.pdf by another way out: directly upward, through a link,
    // and upward after first going down. All three must fail, because the file being there would
    // otherwise hide a missing check.
    for (const char* text : {"./../x.pdf", "./link.pdf", "./images/../../x.pdf"}) {
        const Outcome outside = Resolve(text);
        EXPECT_EQ(outside.found, 0) << text;
        EXPECT_NE(outside.path, In("x.pdf")) << text;
    }
}

TEST_F(Resolving, DotPathsNeedADocumentFolderAndRoomInTheBuffer) {
    s.File("job/a.pdf");
    // With no job file and an unsaved document there is no folder to start from, so the text is
    // left as it was and nothing is found.
    JobSourceFile() = IDFile();  // the fixture's document was never saved
    const Outcome noFolder = Resolve("./a.pdf");
    EXPECT_EQ(noFolder.found, 0);
    EXPECT_EQ(noFolder.dataText, "./a.pdf");

    JobSourceFile() = IDFile((s / "job" / "job.indd").string());
    // The text itself fits the buffer at 1,022 characters. Replacing "./" with the job folder's
    // full path would make it longer than the buffer holds, so the rewrite is given up as a whole
    // and not cut.
    const std::string tooLong = "./" + std::string(1020, 'n');
    const Outcome full = Resolve(tooLong);
    EXPECT_EQ(full.found, 0);
    EXPECT_EQ(full.dataText, tooLong);  // unchanged: the rewrite would not fit
}

// The directory is tried by name, by full path and by "./" path, since each takes its own way
// through the resolution. A link whose target is gone counts as not found too.
TEST_F(Resolving, OnlyRegularFilesAreFound) {
    fs::create_directories(s / "job/folder.pdf");
    EXPECT_EQ(Resolve("folder.pdf").found, 0);
    EXPECT_EQ(Resolve(In("job/folder.pdf")).found, 0);
    EXPECT_EQ(Resolve("/dev/null").found, 0);  // a device exists but is no file
    EXPECT_EQ(Resolve("./folder.pdf").found, 0);
    fs::create_symlink(s / "missing.pdf", s / "job/dangling.pdf");
    EXPECT_EQ(Resolve("dangling.pdf").found, 0);
}

TEST_F(Resolving, FullPathsAndFileTypes) {
    s.File("files/a.TY");
    s.File("files/b.INDD");
    s.File("files/c.pdf");
    // The extension is compared without regard to case, and the bar-code flag outranks it: "a.TY"
    // is a document file until the flag makes it a bar-code file.
    struct Case {
        const char* file;
        bool barcode;
        int32_t type;
    } cases[] = {
        {"files/a.TY", false, kAssetDocumentFile},
        {"files/b.INDD", false, kAssetDocumentFile},
        {"files/c.pdf", false, kAssetGenericFile},
        {"files/c.pdf", true, kAssetBarcodeFile},
        {"files/a.TY", true, kAssetBarcodeFile},
    };
    for (const Case& c : cases) {
        AssetRequest request;
        request.barcodeFile = c.barcode;
        const Outcome outcome = Resolve(In(c.file), request);
        EXPECT_EQ(outcome.found, 1) << c.file;
        EXPECT_EQ(outcome.path, In(c.file));
        EXPECT_EQ(outcome.type, c.type) << c.file << c.barcode;
    }
    // Windows drive-letter paths count as full paths: never searched by
    // name, and never taken relative to the current folder.
    s.File("job/x.pdf");
    EXPECT_EQ(Resolve("C:\\data\\x.pdf").found, 0);
    const fs::path current = fs::current_path();
    fs::current_path(s.Path());
    // Where a backslash is an ordinary character, this creates one file with that whole string as
    // its name in the current folder. A lookup that took the text as a relative path would find
    // it.
    s.File("C:\\data\\x.pdf");
    const Outcome drive = Resolve("C:\\data\\x.pdf");
    // The working folder belongs to the whole process, and the scratch folder is about to be
    // removed, so the old one is put back right after the call.
    fs::current_path(current);
    EXPECT_EQ(drive.found, 0);
}

// While collecting, the asset list is asked before the disk and its answer stands, whether the
// file was found or missing.
TEST_F(Resolving, CollectingRecordsEachTextOnce) {
    s.File("job/photo.jpg");
    AssetRequest collect;
    collect.collect = true;
    const Outcome first = Resolve("photo.jpg", collect);
    ASSERT_EQ(first.found, 1);
    ASSERT_EQ(AssetCount(), 1);
    // Another letter case finds the recorded file, without a search.
    fs::remove(s / "job/photo.jpg");
    // The file is gone by now, so just the recorded entry can supply this path. The count stays at
    // 1 because the key ignores case.
    const Outcome upper = Resolve("PHOTO.JPG", collect);
    EXPECT_EQ(upper.found, 1);
    EXPECT_EQ(upper.path, In("job/photo.jpg"));
    EXPECT_EQ(AssetCount(), 1);

    // Not found: recorded with an empty path (3 for bar-code files), and
    // known missing from then on.
    AssetRequest barcode = collect;
    barcode.barcodeFile = true;
    EXPECT_EQ(Resolve("code.eps", barcode).found, 0);
    PMString data, path;
    int32_t type = -1;
    ASSERT_EQ(GetNthAsset(1, &data, &path, nullptr, &type, nullptr), 1);
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(type, kAssetBarcodeFile);
    // Creating the file does not change the recorded miss. A collecting request still reports it
    // missing, while a plain request searches again and finds it.
    s.File("job/code.eps");
    EXPECT_EQ(Resolve("code.eps", barcode).found, 0);
    EXPECT_EQ(Resolve("code.eps").found, 1);  // not collecting: searched again
    Resolve("./gone.pdf", collect);
    Resolve(In("gone.pdf"), collect);
    // The four entries are the photo, the bar-code file and the two "gone" texts. Those two stay
    // separate, since one lies in the job folder and the other beside it.
    EXPECT_EQ(AssetCount(), 4);
}

TEST_F(Resolving, NothingIsRecordedInTheVendoraMode) {
    s.File("job/photo.jpg");
    // The mode changes recording and not searching: the photo is still found, yet neither the hit
    // nor the miss enters the list. The destructor resets the mode.
    MergeModuleMode = 1;
    AssetRequest collect;
    collect.collect = true;
    EXPECT_EQ(Resolve("photo.jpg", collect).found, 1);
    EXPECT_EQ(Resolve("missing.jpg", collect).found, 0);
    EXPECT_EQ(AssetCount(), 0);
}

// The confined request refuses a full path unless the file lies under a folder that is searched
// anyway. The unconfined request for the same file succeeds, so the refusal comes from the limit
// and not from a missing file.
TEST_F(Resolving, BusClientsGetNothingOutsideTheSearchRoots) {
    s.File("private/secret.pdf");
    s.File("global/open.pdf");
    SetGlobal(0, s / "global");
    AssetRequest bus;
    bus.confineToSearchRoots = true;
    EXPECT_EQ(Resolve(In("private/secret.pdf"), bus).found, 0);
    EXPECT_EQ(Resolve(In("private/secret.pdf")).found, 1);
    EXPECT_EQ(Resolve(In("global/open.pdf"), bus).found, 1);
    EXPECT_EQ(Resolve("open.pdf", bus).found, 1);
}

// An empty text, an incoming error and a missing caller folder each end the call early. The path
// buffer still holds "x" after all three, so callers cannot count on it being cleared.
TEST_F(Resolving, MissingArgumentsAnswerAtOnce) {
    char path[kAssetPathBufferSize] = "x";
    uint8_t found = 7;
    char data[kAssetDataTextSize] = "";
    AssetRequest request;
    request.dataText = data;
    request.callerFolder = "";
    AssetAnswer answer;
    answer.path = path;
    answer.found = &found;
    EXPECT_EQ(ResolveAssetFile(request, answer, 0), 0);  // empty text
    EXPECT_EQ(found, 0);
    EXPECT_EQ(ResolveAssetFile(request, answer, 33), 33);
    request.callerFolder = nullptr;
    std::strcpy(data, "a.pdf");
    EXPECT_EQ(ResolveAssetFile(request, answer, 0), 0);
    EXPECT_STREQ(path, "x");
}

// The folder comes from the job's source file when there is one and otherwise from the saved
// document. Both exist at first, so "job" wins, and clearing the source file brings out "own".
TEST_F(Resolving, TheJobsDocumentFileComesBeforeTheDocumentsOwn) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc.Doc()));
    ASSERT_TRUE(handler);
    fs::create_directories(s / "own");
    ASSERT_EQ(handler->SaveAs(doc.Doc(), IDFile((s / "own" / "Doc.indd").string()), 0), 0);
    EXPECT_EQ(MergeDocumentFolderPath(doc.Doc()), In("job"));
    JobSourceFile() = IDFile();
    EXPECT_EQ(MergeDocumentFolderPath(doc.Doc()), In("own"));
    char buffer[1024];
    // The buffer form ends with a slash, ready for a name to be appended, while the string form
    // above has none.
    EXPECT_EQ(GetMergeDocumentFolder(doc.Doc(), buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), In("own") + "/");
    s.File("own/images/a.pdf");
    EXPECT_EQ(Resolve("./images/a.pdf").path, In("own/images/a.pdf"));
}

}  // namespace
