// A count of work running on threads of the game's own. Headless runs wait at
// the end of each frame until it is idle, so a worker always finishes within
// the frame that started it and a run replays frame for frame; the window
// backend does not wait (workers there run beside real time).
// The process's end waits (up to 5 s) for work still running, so that no
// worker signals the count's condition while it is being destroyed.
#pragma once

namespace engine {

class BackgroundTasks {
public:
    // Call before handing work to a thread, and end() when that work is done.
    static void begin();
    static void end();
    static int running();
    // Waits until no work runs; false (and a log line) when it took longer.
    static bool waitIdle(double timeoutSeconds);
};

}  // namespace engine
