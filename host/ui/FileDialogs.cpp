// The open, save and folder choosers, and the file-type registry.
#include <fstream>
#include <vector>

#include "CPMUnknown.h"
#include "IFileTypeRegistry.h"
#include "IOpenFileDialog.h"
#include "ISaveFileDialog.h"
#include "ISelectFolderDialog.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "UIDriver.h"

namespace host::ui {
namespace {

// Keeps no table of its own: each question is looked up anew in the driver's views, so without a
// driver no type is known.
class FileTypeRegistry : public CPMUnknown<IFileTypeRegistry> {
public:
    using CPMUnknown::CPMUnknown;

    bool GetFileTypeInfo(uint32_t id, FileTypeInfo* out) const override {
        const FileTypeSpec* spec = Find(id);
        // An unknown id leaves `out` untouched.
        if (!spec || !out) return false;
        out->id = spec->id;
        out->creator = spec->creator;
        out->type = spec->type;
        // The extension is marked as not to be translated, unlike the description, which is text
        // for the user.
        out->extension = PMString::FromUTF8(spec->extension, nullptr, PMString::kNoTranslate);
        out->description = PMString::FromUTF8(spec->description);
        out->signature = spec->signature;
        out->signatureOffset = spec->offset;
        return true;
    }
    // Compares the bytes at the type's offset with its signature. A type without a signature
    // matches nothing, and neither does a folder or a file that can't be opened.
    bool MatchesSignature(uint32_t id, const IDFile& file) const override {
        const FileTypeSpec* spec = Find(id);
        if (!spec || spec->signature.empty() || file.IsEmpty() || file.IsFolder()) return false;
        // Binary mode keeps line-end conversion from altering the bytes or shifting the offset.
        std::ifstream in(file.GetPath(), std::ios::binary);
        if (!in.seekg(spec->offset)) return false;
        std::string bytes(spec->signature.size(), '\0');
        // A file too short for the whole signature fails here: 4 bytes at offset 2 need a file of
        // at least 6.
        if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
        return bytes == spec->signature;
    }

private:
    // The result points into the driver's views, so it is used at once and not kept.
    static const FileTypeSpec* Find(uint32_t id) {
        IUIDriver* driver = Driver();
        return driver ? driver->Views().FindFileType(id) : nullptr;
    }
};

// Collects filters and settings first; DoDialog then packs them into a request, and the driver
// answers in place of a user. The filters stay for a further DoDialog.
class OpenFileDialog : public CPMUnknown<IOpenFileDialog> {
public:
    using CPMUnknown::CPMUnknown;

    void AddExtensionFilter(const PMString& description, const PMString& extension, uint32_t) override {
        filters_.emplace_back(ShownText(description), extension.GetUTF8String());
    }
    void AddFileTypeFilter(const PMString& description, uint32_t fileTypeID) override {
        InterfacePtr<IFileTypeRegistry> registry(GetExecutionContextSession(), IID_IFILETYPEREGISTRY);
        FileTypeInfo info;
        const bool known = registry && registry->GetFileTypeInfo(fileTypeID, &info);
        // An unknown type still adds its filter, with an empty extension, so filter positions keep
        // matching the order of the calls.
        filters_.emplace_back(ShownText(description), known ? info.extension.GetUTF8String() : std::string());
    }
    int32_t GetFilterCount() const override { return static_cast<int32_t>(filters_.size()); }
    void SetAllowMultipleSelection(bool allow) override { multiple_ = allow; }
    void SetStartingFolder(const IDFile& folder) override { start_ = folder; }

    bool DoDialog(const PMString& title, std::vector<IDFile>* chosen) override {
        IUIDriver* driver = Driver();
        if (!driver || !chosen) return false;
        ChooserRequest request;
        request.kind = "open";
        request.title = ShownText(title);
        request.filters = filters_;
        request.multiple = multiple_;
        request.start = start_.GetPath();
        // When the driver gives no answer, the caller's list keeps its old contents; only an
        // answer replaces it.
        if (!driver->AnswerChooser(request)) return false;
        chosen->clear();
        for (const std::string& f : request.files) chosen->emplace_back(f);
        return true;
    }

private:
    std::vector<std::pair<std::string, std::string>> filters_;
    IDFile start_;
    bool multiple_ = false;
};

// Works like the open dialog, but yields a single file and also reports which filter was in force.
class SaveFileDialog : public CPMUnknown<ISaveFileDialog> {
public:
    using CPMUnknown::CPMUnknown;

    void AddFilter(const PMString& description, const PMString& extension) override {
        filters_.emplace_back(ShownText(description), extension.GetUTF8String());
    }
    int32_t GetFilterCount() const override { return static_cast<int32_t>(filters_.size()); }
    void SetOptions(uint32_t options) override { options_ = options; }
    uint32_t GetOptions() const override { return options_; }
    void SetStartingFolder(const IDFile& folder) override { start_ = folder; }

    // `filterIndex` may be null. Otherwise it carries the preselected filter in and the chosen one
    // out, counted from 0, and is written only on success.
    bool DoDialog(const PMString& defaultName, int32_t* filterIndex, const PMString& title, IDFile* chosen) override {
        IUIDriver* driver = Driver();
        if (!driver || !chosen) return false;
        ChooserRequest request;
        request.kind = "save";
        request.title = ShownText(title);
        request.filters = filters_;
        request.defaultName = ShownText(defaultName);
        request.start = start_.GetPath();
        const int32_t preselected = filterIndex ? *filterIndex : 0;
        // An index out of range falls back to the first filter: with two filters, both -1 and 2
        // become 0.
        request.filterIndex = preselected >= 0 && preselected < GetFilterCount() ? preselected : 0;
        // An answer without a file counts as a cancel, which also keeps front() below from reading
        // an empty list.
        if (!driver->AnswerChooser(request) || request.files.empty()) return false;
        *chosen = IDFile(request.files.front());
        if (filterIndex) *filterIndex = request.filterIndex;
        return true;
    }

private:
    std::vector<std::pair<std::string, std::string>> filters_;
    IDFile start_;
    uint32_t options_ = 0;
};

// Needs no setup calls: the title and starting folder come with DoDialog, and nothing is kept
// between calls.
class SelectFolderDialog : public CPMUnknown<ISelectFolderDialog> {
public:
    using CPMUnknown::CPMUnknown;

    bool DoDialog(const PMString& title, const IDFile& start, IDFile* chosen) override {
        IUIDriver* driver = Driver();
        if (!driver || !chosen) return false;
        ChooserRequest request;
        request.kind = "folder";
        request.title = ShownText(title);
        request.start = start.GetPath();
        // As when saving, an answer that names no folder is a cancel and leaves `chosen` alone.
        if (!driver->AnswerChooser(request) || request.files.empty()) return false;
        *chosen = IDFile(request.files.front());
        return true;
    }
};

REGISTER_IMPLEMENTATION(FileTypeRegistry, kFileTypeRegistryImpl.Get());
REGISTER_IMPLEMENTATION(OpenFileDialog, kOpenFileDialogImpl.Get());
REGISTER_IMPLEMENTATION(SaveFileDialog, kSaveFileDialogImpl.Get());
REGISTER_IMPLEMENTATION(SelectFolderDialog, kSelectFolderDialogImpl.Get());

}  // namespace
}  // namespace host::ui
