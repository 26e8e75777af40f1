// The data of the import and place commands.
#include "CPMUnknown.h"
#include "IImportResourceCmdData.h"
#include "IPlaceItemCmdData.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

// Carries the inputs to ImportResourceCmd and its result back. The caller fills it before
// processing the command and reads the resource afterwards.
class ImportResourceCmdData : public CPMUnknown<IImportResourceCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(IDataBase* db, const IDFile& file, int32_t uiFlags, int32_t a, int32_t b, int32_t c) override {
        db_ = db;
        file_ = file;
        flags_ = uiFlags;
        a_ = a, b_ = b, c_ = c;
    }
    // Only this call sets hasPdf_, and Set does not reset it. Without it the import command takes
    // the page options from the session's preferences, not from the defaults below.
    void SetPDFOptions(int32_t page, int32_t cropCode, bool transparent) override {
        hasPdf_ = true;
        page_ = page;
        crop_ = cropCode;
        transparent_ = transparent;
    }
    IDataBase* GetDataBase() const override { return db_; }
    const IDFile& GetFile() const override { return file_; }
    int32_t GetUIFlags() const override { return flags_; }
    // An index other than 0, 1 or 2 yields 0, the same as a value that was not set.
    int32_t GetImportValue(int32_t n) const override { return n == 0 ? a_ : n == 1 ? b_ : n == 2 ? c_ : 0; }
    bool HasPDFOptions() const override { return hasPdf_; }
    int32_t GetPage() const override { return page_; }
    int32_t GetCropCode() const override { return crop_; }
    bool GetTransparentBackground() const override { return transparent_; }
    void SetResource(UID resource) override { resource_ = resource; }
    UID GetResource() const override { return resource_; }

private:
    // Held as a plain pointer and not released here. While it is null, the command's SetUpTarget
    // falls back to the database of its item list.
    IDataBase* db_ = nullptr;
    IDFile file_;
    int32_t flags_ = 0, a_ = 0, b_ = 0, c_ = 0;
    bool hasPdf_ = false;
    // Pages count from 1.
    int32_t page_ = 1, crop_ = 3;
    bool transparent_ = false;
    UID resource_;
};

// Names the frame and the resource to put into it. The resource is the one the import command left
// in its own data, so that command has to run first.
class PlaceItemCmdData : public CPMUnknown<IPlaceItemCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(IDataBase* db, UID frame, UID resource, int32_t result) override {
        db_ = db;
        frame_ = frame;
        resource_ = resource;
        result_ = result;
    }
    IDataBase* GetDataBase() const override { return db_; }
    UID GetFrame() const override { return frame_; }
    UID GetResource() const override { return resource_; }
    int32_t GetImportResult() const override { return result_; }

private:
    IDataBase* db_ = nullptr;
    UID frame_, resource_;
    int32_t result_ = 0;
};

REGISTER_IMPLEMENTATION(ImportResourceCmdData, kImportResourceCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(PlaceItemCmdData, kPlaceItemCmdDataImpl.Get());

}  // namespace
}  // namespace host::place
