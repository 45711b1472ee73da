// The browser build's app icons, painted by the window's own painter of layered pictures (Art)
// from content/pictures.json, so that the icon on a home screen is the game's own art:
//   shutterbid-icon CONTENT_DIR PICTURE SIZE OUT.png [BACKGROUND]
// paints PICTURE into a SIZE x SIZE square (inset by a tenth on each side over an opaque
// BACKGROUND colour "#rrggbb" when one is given: the safe zone of a maskable icon).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frontends/sdl/Pictures.h"
#include "platform/engine/Numbers.h"

int main(int argc, char** argv) {
    long long size = 0;
    if ((argc != 5 && argc != 6) || !sb::ReadWholeLong(argv[3], size) || size < 16 || size > 2048) {
        std::fprintf(stderr, "usage: shutterbid-icon CONTENT_DIR PICTURE SIZE OUT.png [#rrggbb]\n");
        return 2;
    }
    unsigned background = 0;
    const bool inset = argc == 6;
    if (inset && (std::string(argv[5]).size() != 7 || argv[5][0] != '#' ||
                  std::sscanf(argv[5] + 1, "%6x", &background) != 1)) {
        std::fprintf(stderr, "shutterbid-icon: the background is a colour #rrggbb\n");
        return 2;
    }
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "shutterbid-icon: %s\n", SDL_GetError());
        return 1;
    }
    sb::Library library{std::filesystem::path(argv[1])};
    int status = 1;
    {
        sb::Pictures pictures(nullptr, library);  // the window's pictures, with its fonts
        const int side = static_cast<int>(size), inner = inset ? side * 8 / 10 : side;
        sb::SurfacePtr picture = pictures.Render(argv[2], inner, inner);
        sb::SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!picture || !out) {
            std::fprintf(stderr, "shutterbid-icon: cannot paint %s: %s\n", argv[2], pictures.art().Problem(argv[2]).c_str());
        } else {
            SDL_Surface* saved = picture.get();
            if (inset) {
                SDL_FillRect(out.get(), nullptr, 0xff000000u | background);
                SDL_Rect at{(side - inner) / 2, (side - inner) / 2, inner, inner};
                SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(picture.get(), nullptr, out.get(), &at);
                saved = out.get();
            }
            if (IMG_SavePNG(saved, argv[4]) == 0)
                status = 0;
            else
                std::fprintf(stderr, "shutterbid-icon: cannot write %s: %s\n", argv[4], IMG_GetError());
        }
    }
    TTF_Quit();
    SDL_Quit();
    return status;
}
