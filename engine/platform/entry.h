#pragma once
// The program's entry point goes through SDL's: on Android and iOS `main` becomes SDL_main, which
// SDL's activity calls (the app library has no main of its own there); on desktops it stays main.
// Include this in the file that defines main(int argc, char* argv[]) and nowhere else.

#include <SDL2/SDL_main.h>
