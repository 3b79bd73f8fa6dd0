// The input record of one frame: every Update of a mode and of a scene object receives it.
#pragma once

#include <cstdint>

class CTraveler;

struct FrameInput {
    int frameCount = 0;  ///< frames run, +1 per frame from 0
    float time = 0.0f;   ///< game time in seconds (0.75 of real time); steps come from it
    int mouseX = 0;      ///< pointer in the logical 800 x 600 screen
    int mouseY = 0;
    int leftDown = 0;   ///< 1 while the left button is held (a press counts only inside)
    int leftClick = 0;  ///< 1 in the frame after a release that followed a press
    int rightClick =
        0;  ///< 1 when the frame's mouse batch began its right-button events with a press
    float launcherX = 0.0f;  ///< written by the level mode
    float launcherY = 0.0f;
    int ballColor = 0;              ///< colour index of the launcher's loaded ball
    const uint8_t* keys = nullptr;  ///< 256 bytes in the game's key codes, bit 7 = down
    int resumed = 0;                ///< written by the scene's update pass
    CTraveler* launcher = nullptr;
    int paused = 0;  ///< 1 while the level is paused
};
