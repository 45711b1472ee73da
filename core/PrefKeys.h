// Every preferences key the game reads or writes. All values are 32-bit integers; a flag is 0
// (not yet, off) or 1 (done, on), and an absent key reads 0.
#pragma once
#include <string>

namespace sb::keys {

inline constexpr const char* TotalAmount = "TotalAmount";              // the wallet, whole dollars
inline constexpr const char* GameFirstTimePlay = "GameFirstTimePlay";  // starting money granted
// Payouts of lots settled into a store whose starting money is not yet granted (a preferences
// file that had to be set aside): the grant adds them to the starting money, then clears them.
inline constexpr const char* FirstRunCredit = "FirstRunCredit";
inline constexpr const char* TutorialIndication = "TutorialIndication";
inline constexpr const char* TotalCards = "TotalCards";
inline constexpr const char* InventoryHint = "InventoryHint";
inline constexpr const char* PawnShopSlotHint = "PawnShopSlotHint";
inline constexpr const char* PawnShopSlot2Hint = "PawnShopSlot2Hint";
inline constexpr const char* PawnShopSlot3Hint = "PawnShopSlot3Hint";
inline constexpr const char* SlotName = "SlotName";
inline constexpr const char* IsFirstTime = "IsFirstTime";
inline constexpr const char* Volume = "Volume";
inline constexpr const char* Music = "Music";
inline constexpr const char* Vibration = "Vibration";
inline constexpr const char* Privacy = "Privacy";
inline constexpr const char* Consent = "Consent";

// "LockAuction" n: auction n is unlocked (n = 0 to 15).
inline std::string LockAuction(int n) { return "LockAuction" + std::to_string(n); }
// "ButtonStatesCheck" n: the entry fee of auction n was paid.
inline std::string ButtonStatesCheck(int n) { return "ButtonStatesCheck" + std::to_string(n); }

}  // namespace sb::keys
