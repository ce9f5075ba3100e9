// The input router's accelerometer: a phone's sensor reports at its own rate,
// not the display's, and the ball rolls a step a sample.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Input.h"
#include "host/local/HostOverlay.h"
#include "session/InputRecorder.h"
#include "session/InputRouter.h"
#include "session/Motion.h"

namespace {

// Counts the samples that reach the game's side of the dispatcher and ignores their values.
struct CountingSensor : engine::AccelerometerDelegate {
    int samples = 0;
    void didAccelerate(const engine::Acceleration&) override { ++samples; }
};

}  // namespace

TEST(SessionInputRouter, TheAccelerometerReportsSixtyTimesASecondAtAnyFrameRate) {
    struct Case {
        double hz;
        int minSamples, maxSamples;  // in 2 s
    };
    // Two seconds at 60 a second make 120 samples. Above 60 Hz some frames must deliver none, and
    // the bounds allow for rounding. At 30 Hz there are only 60 frames and 60 samples, so a slow
    // frame gets one and the missed ones are not made up.
    for (const Case c : {Case{60, 120, 120}, Case{120, 119, 121}, Case{144, 118, 121}, Case{30, 60, 60}}) {
        host::HostOverlay overlay("Fonts/DroidSans.ttf");
        session::MotionSources motion;
        session::InputRecorder recorder;
        session::InputRouter router(overlay, motion, recorder);
        CountingSensor sensor;
        engine::Director::shared().accelerometerDispatcher().addDelegate(&sensor);
        const int frames = static_cast<int>(2 * c.hz);
        for (int i = 0; i < frames; ++i) router.deliverMotion(i * 1000.0 / c.hz);
        // The dispatcher is shared and outlives this sensor, so the sensor is taken out before it
        // is destroyed.
        engine::Director::shared().accelerometerDispatcher().removeDelegate(&sensor);
        EXPECT_GE(sensor.samples, c.minSamples) << c.hz << " Hz";
        EXPECT_LE(sensor.samples, c.maxSamples) << c.hz << " Hz";
    }
}
