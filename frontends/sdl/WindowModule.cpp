#include "frontends/sdl/WindowModule.h"

// A plain C name, so that the program finds it with dlsym; it hands back the window's front end.
extern "C" __attribute__((visibility("default"))) sb::RunWindowFunction ShutterbidWindow() { return &sb::RunWindow; }
