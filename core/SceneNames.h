// The scenes of the game, in build order, and the changes between them. This is the one place
// where scene names are written; everything else refers to these constants.
//
//   From             Trigger                                      To
//   SplashScene      ad start-up finished                         MainMenu (directly)
//   MainMenu         play button, after its click sound           SelectionScene
//   SelectionScene   an auction button (fee paid or paying)       GamePlay{n+1}
//   SelectionScene   inventory / pawn-shop button                 Inventory / PawnShop
//   auction scene    pass button                                  SelectionScene
//   auction scene    collection finished                          Inventory if items kept, else SelectionScene
//   Inventory        pawn-shop button; a card taken for sale      PawnShop (the second directly)
//   any scene        settings: home / selection                   MainMenu / SelectionScene
// Every change except the two marked "directly" goes through LoadingScene.
#pragma once
#include <array>
#include <string>

namespace sb::scenes {

inline constexpr const char* SplashScene = "SplashScene";
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* SelectionScene = "SelectionScene";
inline constexpr const char* LoadingScene = "LoadingScene";
inline constexpr const char* Inventory = "Inventory";
inline constexpr const char* PawnShop = "PawnShop";
inline constexpr int kAuctionCount = 15;

// The auction scene of auction n (0 to 14): "GamePlay{n+1}".
inline std::string Auction(int n) { return "GamePlay" + std::to_string(n + 1); }

// Build order: splash first, then the menus, the loading scene, the fifteen auctions, the
// inventory and the pawn shop.
inline std::array<std::string, 21> BuildOrder() {
    std::array<std::string, 21> order{SplashScene, MainMenu, SelectionScene, LoadingScene};
    for (int n = 0; n < kAuctionCount; ++n) order[static_cast<size_t>(4 + n)] = Auction(n);
    order[19] = Inventory;
    order[20] = PawnShop;
    return order;
}

}  // namespace sb::scenes
