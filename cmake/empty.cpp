// The one source of the Java host's shared library (cmake/Jni.cmake): the
// library is made of the game and engine archives linked whole, and CMake
// needs a source file of its own to make a library target.
