// The bot on Don't move: hold the device still. It keeps one steady hold,
// lying almost flat with the small tilt of a resting hand (every component
// non-zero, as a real sensor reads it), and never changes it while the glass
// is afloat.
#include "bot/Autoplay.h"

namespace bot {

namespace {

class DontMoveStrategy : public Strategy {
public:
    std::optional<Tilt> chooseTilt(const View&) override { return Tilt{0.021, -0.034, -0.998}; }
};

}  // namespace

std::unique_ptr<Strategy> makeDontMoveStrategy() { return std::make_unique<DontMoveStrategy>(); }

}  // namespace bot
