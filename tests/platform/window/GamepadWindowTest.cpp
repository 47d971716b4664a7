// A pad in a real window: SDL's virtual controller stands in for a plugged-in pad, so that SDL's own
// controller layer (its mapping, its events, the hot-plug) carries it to the frames' input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/window/Window.h"

namespace {

using eng::PadAxis;
using eng::PadButton;

class PadLog : public eng::Behaviour {
public:
    std::vector<eng::PadState> frames;
    void FrameStep() override { frames.push_back(GetScene().Input().pad); }
};

TEST(GamepadWindow, APadPluggedInWhileTheGameRunsPlaysAndLetsGoWhenUnplugged) {
    eng::Scene scene;
    auto& log = scene.Create("Log").Add<PadLog>();
    scene.Begin();
    eng::WindowOptions options;
    options.width = 320;
    options.height = 568;
    options.maxFrames = 12;
    SDL_Joystick* pad = nullptr;
    int device = -1, frame = 0;
    eng::Log::SetEcho(false);
    // The test's window never has the focus (there is no screen), and SDL keeps a pad's events for
    // the window that has it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // What a hook sets is read from SDL's events at the start of the next frame.
    const int rc = eng::RunWindow(scene, options, [&](eng::InputCollector&) {
        switch (++frame) {
            case 2:
                device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                   SDL_CONTROLLER_BUTTON_MAX, 0);
                pad = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
                break;
            case 4:
                SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
                SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
                SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // SDL's y: down
                SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
                break;
            case 6: SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0); break;
            case 8:
                SDL_JoystickClose(pad);
                SDL_JoystickDetachVirtual(device);
                break;
            default: break;
        }
        return true;
    });
    eng::Log::SetEcho(true);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    ASSERT_EQ(rc, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_EQ(log.frames.size(), 12u);
    const auto& f = log.frames;
    EXPECT_FALSE(f[1].connected);
    EXPECT_TRUE(f[2].connected) << "plugged in while the game runs";
    EXPECT_TRUE(f[4].WentDown(PadButton::A));
    EXPECT_TRUE(f[4].Held(PadButton::RightShoulder));
    EXPECT_EQ(f[4].Axis(PadAxis::LeftY), -1) << "pulled toward the player: down, as the screen counts";
    EXPECT_TRUE(f[4].Held(PadButton::LeftStickDown));
    EXPECT_EQ(f[4].Axis(PadAxis::RightX), -1);
    EXPECT_TRUE(f[5].Held(PadButton::A) && !f[5].WentDown(PadButton::A));
    EXPECT_TRUE(f[6].WentUp(PadButton::A));
    // Unplugged with the shoulder and the stick still held: they let go, once.
    EXPECT_FALSE(f[8].connected);
    EXPECT_TRUE(f[8].WentUp(PadButton::RightShoulder));
    EXPECT_EQ(f[8].Axis(PadAxis::LeftY), 0);
    EXPECT_FALSE(f[9].WentUp(PadButton::RightShoulder));
}

}  // namespace
