// The host's small data implementations: the command data interfaces
// (boolean, integer, object reference, class ID) and string and file data,
// each of the last two also in a persistent form for plug-ins' objects.
#include "CPMUnknown.h"
#include "IBoolData.h"
#include "IClassIDData.h"
#include "IFileData.h"
#include "IIntData.h"
#include "IStringData.h"
#include "IUIDData.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

// Holds false until Set is called. This class and the three after it have no ReadWrite and are
// registered with the plain macro, so their values are not streamed.
class BoolData : public CPMUnknown<IBoolData> {
public:
    using CPMUnknown::CPMUnknown;
    bool Get() const override { return value_; }
    void Set(bool value) override { value_ = value; }

private:
    bool value_ = false;
};

class IntData : public CPMUnknown<IIntData> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t Get() const override { return value_; }
    void Set(int32_t value) override { value_ = value; }

private:
    int32_t value_ = 0;
};

// Keeps one UIDRef from which the UID and the database are both read, so the two answers belong to
// the same object.
class UIDData : public CPMUnknown<IUIDData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& ref) override { ref_ = ref; }
    const UIDRef& GetRef() const override { return ref_; }
    UID GetUID() const override { return ref_.GetUID(); }
    IDataBase* GetItemDataBase() const override { return ref_.GetDataBase(); }

private:
    UIDRef ref_;
};

class ClassIDData : public CPMUnknown<IClassIDData> {
public:
    using CPMUnknown::CPMUnknown;
    ClassID GetClassID() const override { return value_; }
    void Set(ClassID cls) override { value_ = cls; }

private:
    ClassID value_;
};

// One body serves two registrations: Persistent is true for data of stored objects and false for
// plain data, and it decides at compile time whether Set announces the change.
template <bool Persistent>
class StringData : public CPMUnknown<IStringData> {
public:
    using CPMUnknown::CPMUnknown;
    const PMString& GetString() const override { return text_; }
    void Set(const PMString& text) override {
        // Setting an equal text ends here, so it neither records an undo state nor marks anything
        // changed.
        if (text == text_) return;
        // Must come before the assignment: what gets recorded is the state at the time of the
        // call, which has to be the old text.
        if constexpr (Persistent) PreDirty(this);
        text_ = text;
    }
    // One function both saves and loads; the stream passed in decides whether text_ is written or
    // overwritten.
    void ReadWrite(IPMStream* s, ImplementationID) { s->XferString(text_); }

private:
    PMString text_;
};

// Works like StringData with a file in place of the text: equal values are ignored, and the
// persistent form announces the change before making it.
template <bool Persistent>
class FileData : public CPMUnknown<IFileData> {
public:
    using CPMUnknown::CPMUnknown;
    const IDFile& GetFile() const override { return file_; }
    void Set(const IDFile& file) override {
        if (file == file_) return;
        if constexpr (Persistent) PreDirty(this);
        file_ = file;
    }
    void ReadWrite(IPMStream* s, ImplementationID) { s->XferFile(file_); }

private:
    IDFile file_;
};

using PersistStringData = StringData<true>;
using PlainStringData = StringData<false>;
using PersistFileData = FileData<true>;
using PlainFileData = FileData<false>;

REGISTER_IMPLEMENTATION(BoolData, kBoolDataImpl.Get());
REGISTER_IMPLEMENTATION(IntData, kIntDataImpl.Get());
REGISTER_IMPLEMENTATION(UIDData, kUIDDataImpl.Get());
REGISTER_IMPLEMENTATION(ClassIDData, kClassIDDataImpl.Get());
REGISTER_IMPLEMENTATION(PlainStringData, kStringDataImpl.Get());
// Only the persistent forms use this macro; the plain form of the same template is registered
// above under an ID of its own.
REGISTER_PERSISTENT_IMPLEMENTATION(PersistStringData, kPersistStringDataImpl.Get());
REGISTER_IMPLEMENTATION(PlainFileData, kFileDataImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(PersistFileData, kPersistFileDataImpl.Get());

}  // namespace
}  // namespace host
