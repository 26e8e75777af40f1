// TextIterator: walks a story's text character by character, reading a
// surrogate pair as one character.
//
// An iterator is a position in one story; it holds no reference, so the
// story must outlive it, and it must not be used across a change of the
// text. Past either end it reads 0. Iterators are values: copy them freely.
#pragma once

#include <cstdint>

#include "ITextModel.h"

class TextIterator {
public:
    TextIterator() = default;
    TextIterator(const ITextModel* model, int32_t position) : model_(model), position_(position) {}

    int32_t Position() const { return position_; }
    bool IsNull() const { return model_ == nullptr; }

    // The character at the position; a high surrogate followed by a low one
    // answers the pair's code point.
    char32_t operator*() const {
        if (!model_) return 0;
        const char16_t unit = model_->GetChar(position_);
        if (IsHigh(unit)) {
            const char16_t next = model_->GetChar(position_ + 1);
            if (IsLow(next)) return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(next) - 0xDC00);
        }
        return unit;
    }
    // Steps over one character (two code units for a pair).
    TextIterator& operator++() {
        if (model_) position_ += IsHigh(model_->GetChar(position_)) && IsLow(model_->GetChar(position_ + 1)) ? 2 : 1;
        return *this;
    }
    TextIterator& operator--() {
        if (model_) {
            position_ -= 1;
            if (IsLow(model_->GetChar(position_)) && IsHigh(model_->GetChar(position_ - 1))) position_ -= 1;
        }
        return *this;
    }

    friend bool operator==(const TextIterator& a, const TextIterator& b) {
        return a.model_ == b.model_ && a.position_ == b.position_;
    }
    friend bool operator<(const TextIterator& a, const TextIterator& b) { return a.position_ < b.position_; }

private:
    static bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
    static bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

    const ITextModel* model_ = nullptr;
    int32_t position_ = 0;
};
