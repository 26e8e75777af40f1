// The session's modifier-key state, fed by the UI layer or the headless
// driver.
#include <array>

#include "CPMUnknown.h"
#include "IKeyState.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

class KeyState : public CPMUnknown<IKeyState> {
public:
    using CPMUnknown::CPMUnknown;

    // F2 counts only while Control is down: F2 alone gives 0, Control with F2 sets kControlBits
    // and kControlF2Bit together.
    int32_t GetModifierKeys() const override {
        int32_t bits = 0;
        if (IsKeyDown(Key::kControl)) {
            bits |= kControlBits;
            if (IsKeyDown(Key::kF2)) bits |= kControlF2Bit;
        }
        if (IsKeyDown(Key::kShift)) bits |= kShiftBit;
        if (IsKeyDown(Key::kCapsLock)) bits |= kCapsLockBit;
        return bits;
    }
    bool IsKeyDown(Key key) const override { return down_[Index(key)]; }
    void SetKeyDown(Key key, bool down) override { down_[Index(key)] = down; }
    void ReleaseAllKeys() override { down_.fill(false); }

private:
    // The remainder keeps every key value inside the array, so IsKeyDown and SetKeyDown need no
    // range check. A value of 5 would share slot 0, so a new key needs a larger kKeys.
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key) % kKeys; }
    static constexpr std::size_t kKeys = 5;
    std::array<bool, kKeys> down_{};
};

REGISTER_IMPLEMENTATION(KeyState, kKeyStateImpl.Get());

}  // namespace
}  // namespace host
