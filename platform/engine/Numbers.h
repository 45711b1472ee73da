// Numbers read from text without exceptions, by the rules of std::stoll, std::stod and std::stof:
// leading blanks skipped, an optional sign, the longest number that reads. False where those
// would throw (no number at all, out of range); `used` is how many characters were read.
#pragma once
#include <cstddef>
#include <string>

namespace sb {

bool ReadLong(const std::string& text, long long& out, size_t& used, int base = 10);
bool ReadDouble(const std::string& text, double& out, size_t& used);
bool ReadFloat(const std::string& text, float& out, size_t& used);

// The whole text as one number (nothing before or after it but the leading blanks).
inline bool ReadWholeLong(const std::string& text, long long& out, int base = 10) {
    size_t used = 0;
    return ReadLong(text, out, used, base) && used == text.size();
}
inline bool ReadWholeDouble(const std::string& text, double& out) {
    size_t used = 0;
    return ReadDouble(text, out, used) && used == text.size();
}
inline bool ReadWholeFloat(const std::string& text, float& out) {
    size_t used = 0;
    return ReadFloat(text, out, used) && used == text.size();
}

}  // namespace sb
