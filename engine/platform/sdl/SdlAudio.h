// Real playback for the window target: an AudioBackend on SDL2_mixer. Files
// are found through FileUtils' search paths; a missing or undecodable file
// is logged once and stays silent. Pitch is not supported by SDL2_mixer and
// is ignored.
#pragma once

namespace engine {

// Opens the audio device and installs the SDL2_mixer backend for both audio
// players. False (with one log line) when there is no device or SDL2_mixer
// fails; the players then stay silent.
bool installSdlAudio();
// Removes the backend and closes the device (the players go silent).
void shutdownSdlAudio();

}  // namespace engine
