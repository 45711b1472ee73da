// Painting the window's layered pictures on the CPU: a full-screen backdrop and a selection card
// at the sizes the window draws them. A picture the cache let go is painted again on the frame
// that shows it, so this is the stall a scene's first frame can carry.
#ifdef SHUTTERBID_HAS_WINDOW
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "frontends/sdl/Painter.h"
#include "frontends/sdl/Pictures.h"
#include "platform/media/Library.h"

namespace sb::bench {
namespace {

// Each run paints one picture at one size, as the window does for a texture it has to make.
void PaintPicture(benchmark::State& state, const std::string& path, int w, int h) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        state.SkipWithError("no font engine");
        return;
    }
    {
        Library library(SHUTTERBID_CONTENT_DIR);
        Pictures pictures(nullptr, library);
        for (auto _ : state) {
            SurfacePtr s = pictures.Render(path, w, h);
            if (!s) state.SkipWithError(("cannot paint " + path).c_str());
            benchmark::DoNotOptimize(s.get());
        }
        state.counters["megapixels_per_s"] = benchmark::Counter(
            static_cast<double>(w) * h * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    }
}

BENCHMARK_CAPTURE(PaintPicture, AuctionBackdrop, std::string("Auction/Backdrop"), 1280, 720)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintPicture, PawnShopRoom, std::string("PawnShop/Room"), 1280, 720)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintPicture, MainMenuBackdrop, std::string("MainMenu/Backdrop"), 1280, 720)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintPicture, InventoryShelves, std::string("Inventory/Shelves"), 1280, 720)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintPicture, SelectionCard, std::string("Selection/DeactiveBtn/Card0"), 360, 430)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sb::bench
#endif
