// The menu screens' process-wide state as a fresh launch has it, for the
// screen tests' set-up and tear-down: Global (battletest::resetGlobal) and
// every global switch and id the menu screens read and write.
#pragma once

namespace screentest {

// Every menu-screen global back to its value at launch.
void resetScreenGlobals();

// Global and the screen globals as at launch.
void resetToLaunch();

}  // namespace screentest
