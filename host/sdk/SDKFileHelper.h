// SDKFileHelper: the base of the file choosers: the file chosen (if any) and
// its path. A chooser lives on the stack of the operation that asks; each
// run of its dialog starts with no file.
#pragma once

#include "IDFile.h"
#include "PMString.h"

class SDKFileHelper {
public:
    SDKFileHelper() = default;
    explicit SDKFileHelper(const IDFile& file) : file_(file), chosen_(!file.IsEmpty()) {}
    virtual ~SDKFileHelper() = default;

    bool IsChosen() const { return chosen_; }
    const IDFile& GetIDFile() const { return file_; }
    // The chosen file's path (UTF-8 inside), not translatable; empty when
    // none was chosen.
    PMString GetPath() const {
        return chosen_ ? PMString::FromUTF8(file_.GetPath(), nullptr, PMString::kNoTranslate) : PMString();
    }

protected:
    void SetChosen(const IDFile& file) {
        file_ = file;
        chosen_ = !file.IsEmpty();
    }
    void ClearChosen() {
        file_ = IDFile();
        chosen_ = false;
    }

private:
    IDFile file_;
    bool chosen_ = false;
};
