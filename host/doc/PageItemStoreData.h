// The page-item store as the data of its write command: it remembers which
// of its values were set, so the command changes only those on its items
// (one command can set the frame tag name of many items and leave their
// store blocks alone).
#pragma once

#include "CPMUnknown.h"
#include "IPageItemStore.h"

namespace host {

class PageItemStoreData : public CPMUnknown<IPageItemStore> {
public:
    using CPMUnknown::CPMUnknown;

    bool GetStoreBlock(std::vector<uint8_t>* block) const override {
        if (block) *block = hasBlock_ ? block_ : std::vector<uint8_t>();
        return hasBlock_;
    }
    void SetStoreBlock(const std::vector<uint8_t>& block) override {
        blockSet_ = hasBlock_ = true;
        block_ = block;
    }
    void ClearStoreBlock() override {
        blockSet_ = true;
        hasBlock_ = false;
        block_.clear();
    }
    PMString GetOwnerWord() const override { return owner_; }
    void SetOwnerWord(const PMString& word) override {
        ownerSet_ = true;
        owner_ = word;
    }
    PMString GetFrameTagName() const override { return tagName_; }
    void SetFrameTagName(const PMString& name) override {
        tagNameSet_ = true;
        tagName_ = name;
    }

    // Applies what was set to `target`.
    void ApplyTo(IPageItemStore* target) const {
        if (ownerSet_) target->SetOwnerWord(owner_);
        if (blockSet_) {
            if (hasBlock_) target->SetStoreBlock(block_);
            else target->ClearStoreBlock();
        }
        if (tagNameSet_) target->SetFrameTagName(tagName_);
    }
    bool AnythingSet() const { return ownerSet_ || blockSet_ || tagNameSet_; }

private:
    PMString owner_;
    bool hasBlock_ = false;
    std::vector<uint8_t> block_;
    PMString tagName_;
    bool ownerSet_ = false;
    bool blockSet_ = false;
    bool tagNameSet_ = false;
};

}  // namespace host
