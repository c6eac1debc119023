// The program's frames: on the desktop a loop of its own (window_loop.cpp), in a browser the
// page's frame callback (browser_host.cpp).
#pragma once

#include <functional>

// Runs the program a frame at a time: frame() until it returns false, idle() between frames,
// then returns exitStatus(). On the desktop the loop is this function's own. In a browser the
// page's frame callback calls frame() (idle() is not needed: the page waits for the next
// callback), this returns 0 at once, before the first frame, and the page is told exitStatus()
// when the frames end: everything the three functions use must live in them, not in the caller.
int RunFrames(std::function<bool()> frame, std::function<void()> idle, std::function<int()> exitStatus);
