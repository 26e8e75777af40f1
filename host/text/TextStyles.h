// The host's styles: style objects (IStyleInfo on kTextStyleBoss) and the
// two style tables of a document workspace (IStyleNameTable 0xCA0D and
// 0xCA0C), as the text commands and the attribute lookups use them.
#pragma once

#include <cstdint>
#include <vector>

#include "AttrValues.h"
#include "CPMUnknown.h"
#include "IPMStream.h"
#include "IStyleInfo.h"
#include "IStyleNameTable.h"

namespace host {

inline const PMString kRootParagraphStyleName{"[No paragraph style]", PMString::kNoTranslate};
inline const PMString kRootCharacterStyleName{"[No character style]", PMString::kNoTranslate};

class StyleInfoImpl : public CPMUnknown<IStyleInfo> {
public:
    using CPMUnknown::CPMUnknown;

    PMString GetName() const override { return name_; }
    bool IsParagraphStyle() const override { return paragraph_; }
    UID GetBasedOn() const override { return basedOn_; }
    void GetAttributes(AttributeBossList* attributes) const override;

    const AttrSet& Attributes() const { return attributes_; }
    void SetUp(const PMString& name, bool paragraph, UID basedOn, const AttrSet& attributes);

    void ReadWrite(IPMStream* s, ImplementationID id);

private:
    PMString name_;
    bool paragraph_ = true;
    UID basedOn_;
    AttrSet attributes_;
};

class StyleTableImpl : public CPMUnknown<IStyleNameTable> {
public:
    StyleTableImpl(IPMUnknown* boss, bool paragraph) : CPMUnknown(boss), paragraph_(paragraph) {}

    UID GetRootStyleUID() const override { return styles_.empty() ? kInvalidUID : styles_.front(); }
    int32_t GetStyleCount() const override { return static_cast<int32_t>(styles_.size()); }
    UID GetNthStyle(int32_t n) const override;
    UID FindByName(const PMString& name) const override;

    bool IsParagraphTable() const { return paragraph_; }
    // The first style added becomes the root.
    void Add(UID style);

    void ReadWrite(IPMStream* s, ImplementationID id);

private:
    bool paragraph_;
    std::vector<UID> styles_;
};

// The style object `style` of `db`, or null.
StyleInfoImpl* FindStyle(IDataBase* db, UID style);
// The paragraph or character style table of the document of `db`, or null.
StyleTableImpl* FindStyleTable(IDataBase* db, bool paragraph);
// The root style of a kind (kInvalidUID when the document has none).
UID RootStyle(IDataBase* db, bool paragraph);

}  // namespace host
