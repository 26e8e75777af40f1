// Reordering a list box's rows by dragging one of them. The dragged row's
// index travels under the plug-in's own flavour; a list whose widget says
// its last row is a fixed default row keeps that row last. A move is told to
// the list's observers (change kQDXMListRowMovedMessage on protocol
// kQDXMListRowMoveProtocol) with an IQDXMListRowMove as its data.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "IPMUnknown.h"

inline constexpr uint32_t kQDXMListRowFlavor = 18737;
// On the list box: true when its last row is a default row that stays last.
inline constexpr PMIID IID_IQDXMLISTDEFAULTROW{0x169B0A};
inline constexpr PMIID IID_IQDXMLISTROWMOVE{0x169B0B};
inline constexpr MessageID kQDXMListRowMovedMessage{0x169B00};
inline constexpr ProtocolID kQDXMListRowMoveProtocol{0x169B04};

inline constexpr char kQDXMCantMoveDefaultItemKey[] = "0x169b00kQDXMMainCantMoveDefaultItemErrorKey";
inline constexpr char kQDXMCantMovePastDefaultItemKey[] = "0x169b00kQDXMMainCantMovePastDefaultItemErrorKey";

// The data of a move message: the row's index before and after.
class IQDXMListRowMove : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IQDXMLISTROWMOVE;
    virtual int32_t OldIndex() const = 0;
    virtual int32_t NewIndex() const = 0;
};

// Where row `row` lands when dropped before `dropBefore` in a list of
// `count` rows: one earlier when it came from above, the last row when
// past the end; -1 for a drop position outside 0..count.
int32_t ListDropPosition(int32_t row, int32_t dropBefore, int32_t count);
