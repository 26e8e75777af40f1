// FrameTagData: the frame tag data every plug-in of the system keeps on page
// items (a kind, four texts and a byte block, set undoably by a command), and
// the document preferences (two 16-bit words and a byte block) it keeps on
// documents. One layout, one code: each plug-in registers the classes below
// under its own IDs (FrameTagIDs) and its own interface IDs.
//
// The persistent forms are read from documents, which are outside input:
// every stored length is checked against the bytes left in the stream and a
// cap before anything is allocated; a length that does not fit fails the
// read as corrupt.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Command.h"
#include "CPMUnknown.h"
#include "IPMStream.h"
#include "IPMUnknown.h"
#include "PMString.h"

// The largest block either persistent form accepts.
inline constexpr int32_t kFrameTagDataCap = 16 * 1024 * 1024;

// The in-memory record. The data length is always the block's size; the
// record owns the block (toolkit memory, NewPtr) and frees it.
struct FrameTagDataRecord {
    PMString transientText;  // never stored
    int32_t kind = 0;
    PMString field[4];
    int32_t dataLength = 0;
    void* data = nullptr;
    PMString joinedText;     // cache of GetTagText, never stored

    FrameTagDataRecord() = default;
    ~FrameTagDataRecord();
    FrameTagDataRecord(const FrameTagDataRecord&) = delete;
    FrameTagDataRecord& operator=(const FrameTagDataRecord&) = delete;
    // Takes `block` (none: null) and frees the old one when it is another.
    void TakeData(void* block);
};

// The persistent form: kind, fields 1..4, data length, the bytes. Reading
// frees any block first. False (and the stream failed, the record without
// data) when the stored length is negative, beyond the bytes left or the
// cap.
bool ReadWriteFrameTagData(IPMStream* stream, FrameTagDataRecord& record);

class IFrameTagData : public IPMUnknown {
public:
    virtual void SetTransientText(const PMString& text) = 0;
    virtual const PMString& GetTransientText() const = 0;
    virtual const PMString& GetField1() const = 0;
    virtual void SetField1(const PMString& text) = 0;
    virtual const PMString& GetField2() const = 0;
    virtual void SetField2(const PMString& text) = 0;
    virtual const PMString& GetField3() const = 0;
    virtual void SetField3(const PMString& text) = 0;
    virtual const PMString& GetField4() const = 0;
    virtual void SetField4(const PMString& text) = 0;
    virtual const PMString& GetTagText() = 0;
    virtual void SetKind(int32_t kind) = 0;
    virtual const int32_t& GetKind() const = 0;
    virtual int32_t GetDataLength() const = 0;
    virtual void* GetData() const = 0;
    // A new block with a copy of the data; null without data or memory.
    virtual void* CopyData() const = 0;
    // Takes ownership of `block` (null: none).
    virtual void SetData(void* block) = 0;
    virtual void SetAll(const PMString& f1, const PMString& f2, const PMString& f3, const PMString& f4, int32_t kind,
                        void* block) = 0;
};

// The plain implementation (a command's own data, a copy in memory).
class FrameTagData : public CPMUnknown<IFrameTagData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetTransientText(const PMString& text) override;
    const PMString& GetTransientText() const override { return r_.transientText; }
    const PMString& GetField1() const override { return r_.field[0]; }
    void SetField1(const PMString& text) override { SetField(0, text); }
    const PMString& GetField2() const override { return r_.field[1]; }
    void SetField2(const PMString& text) override { SetField(1, text); }
    const PMString& GetField3() const override { return r_.field[2]; }
    void SetField3(const PMString& text) override { SetField(2, text); }
    const PMString& GetField4() const override { return r_.field[3]; }
    void SetField4(const PMString& text) override { SetField(3, text); }
    const PMString& GetTagText() override;
    void SetKind(int32_t kind) override;
    const int32_t& GetKind() const override { return r_.kind; }
    int32_t GetDataLength() const override { return r_.dataLength; }
    void* GetData() const override { return r_.data; }
    void* CopyData() const override;
    void SetData(void* block) override;
    void SetAll(const PMString& f1, const PMString& f2, const PMString& f3, const PMString& f4, int32_t kind,
                void* block) override;

protected:
    // The persistent class marks itself changed here.
    virtual void Changing() {}
    virtual bool Persistent() const { return false; }
    void SetField(int index, const PMString& text);
    FrameTagDataRecord r_;
};

// The persistent implementation on page items: each setter marks the object
// changed first, and only when the value differs (SetData always).
class FrameTagDataPersist : public FrameTagData {
public:
    using FrameTagData::FrameTagData;
    void ReadWrite(IPMStream* stream, ImplementationID) { ReadWriteFrameTagData(stream, r_); }

protected:
    void Changing() override;
    bool Persistent() const override { return true; }
};

// The application preferences: one optional byte block on the host's
// application workspace.
struct AppPrefsRecord {
    int32_t blockSize = -1;  // -1: no block
    void* block = nullptr;

    AppPrefsRecord() = default;
    ~AppPrefsRecord();
    AppPrefsRecord(const AppPrefsRecord&) = delete;
    AppPrefsRecord& operator=(const AppPrefsRecord&) = delete;
};

// The persistent form: block size, the bytes (none for -1). False (and the
// stream failed, no block) for a size below -1, beyond the bytes left or
// the cap.
bool ReadWriteAppPrefs(IPMStream* stream, AppPrefsRecord& record);

class IAppPrefsData : public IPMUnknown {
public:
    // A copy of the block; null when there is none.
    virtual void* CopyBlock() const = 0;
    // Stores a copy of `block` (null: none, size -1) inside a transaction
    // of the workspace's database, marking it changed first.
    virtual void SetBlock(const void* block) = 0;
    virtual int32_t GetBlockSize() const = 0;
};

class AppPrefsData : public CPMUnknown<IAppPrefsData> {
public:
    using CPMUnknown::CPMUnknown;
    void* CopyBlock() const override;
    void SetBlock(const void* block) override;
    int32_t GetBlockSize() const override { return r_.blockSize; }
    void ReadWrite(IPMStream* stream, ImplementationID) { ReadWriteAppPrefs(stream, r_); }

private:
    AppPrefsRecord r_;
};

// A plug-in's numbers for its frame tag data.
struct FrameTagIDs {
    PMIID dataInterface;         // the page-item interface (prefix + 5)
    uint32_t changeID;           // the notification's change (prefix + 6)
    const char* commandNameKey;  // "<prefix>k...FrameTagSetDataCmdKey"
};

// The set-data command: sets the command's own frame tag data (its
// dataInterface) on every item of its list that has the interface. An
// empty list or no data of its own fails with global error 1.
class FrameTagSetDataCmd : public Command {
public:
    FrameTagSetDataCmd(IPMUnknown* boss, const FrameTagIDs& ids) : Command(boss), ids_(ids) {}
    PMString CreateName() override;
    void Do() override;
    void DoNotify() override;

private:
    FrameTagIDs ids_;
};

// The document preferences.
struct DocPrefsRecord {
    int16_t word1 = 0;
    int16_t word2 = 1;
    int32_t blockSize = -1;  // -1: no block
    void* block = nullptr;

    DocPrefsRecord() = default;
    ~DocPrefsRecord();
    DocPrefsRecord(const DocPrefsRecord&) = delete;
    DocPrefsRecord& operator=(const DocPrefsRecord&) = delete;
};

// The persistent form: word 1, word 2, block size, the bytes (none for -1).
// False (and the stream failed, no block) for a size below -1, beyond the
// bytes left or the cap.
bool ReadWriteDocPrefs(IPMStream* stream, DocPrefsRecord& record);

class IDocPrefsData : public IPMUnknown {
public:
    virtual int16_t GetWord1() const = 0;
    virtual void SetWord1(int16_t value) = 0;
    virtual int16_t GetWord2() const = 0;
    virtual void SetWord2(int16_t value) = 0;
    // A copy of the block; null when there is none.
    virtual void* CopyBlock() const = 0;
    // Stores a copy of `block` (null: none, size -1).
    virtual void SetBlock(const void* block) = 0;
    virtual int32_t GetBlockSize() const = 0;
};

class DocPrefsData : public CPMUnknown<IDocPrefsData> {
public:
    using CPMUnknown::CPMUnknown;
    int16_t GetWord1() const override { return r_.word1; }
    void SetWord1(int16_t value) override { SetWord(&r_.word1, value); }
    int16_t GetWord2() const override { return r_.word2; }
    void SetWord2(int16_t value) override { SetWord(&r_.word2, value); }
    void* CopyBlock() const override;
    void SetBlock(const void* block) override;
    int32_t GetBlockSize() const override { return r_.blockSize; }
    void ReadWrite(IPMStream* stream, ImplementationID) { ReadWriteDocPrefs(stream, r_); }

private:
    void SetWord(int16_t* word, int16_t value);
    DocPrefsRecord r_;
};
