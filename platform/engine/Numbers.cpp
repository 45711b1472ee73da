#include "platform/engine/Numbers.h"

#include <cerrno>
#include <cstdlib>

namespace sb {
namespace {
// strto* sets errno to ERANGE for a value out of range and reads nothing when there is no number.
template <class T, class F>
bool Read(const std::string& text, T& out, size_t& used, F convert) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const int saved = errno;
    errno = 0;
    const T value = convert(begin, &end);
    const bool ok = end != begin && errno != ERANGE;
    errno = saved;
    if (!ok) return false;
    out = value;
    used = static_cast<size_t>(end - begin);
    return true;
}
}  // namespace

bool ReadLong(const std::string& text, long long& out, size_t& used, int base) {
    return Read(text, out, used, [base](const char* s, char** e) { return std::strtoll(s, e, base); });
}
bool ReadDouble(const std::string& text, double& out, size_t& used) {
    return Read(text, out, used, [](const char* s, char** e) { return std::strtod(s, e); });
}
bool ReadFloat(const std::string& text, float& out, size_t& used) {
    return Read(text, out, used, [](const char* s, char** e) { return std::strtof(s, e); });
}

}  // namespace sb
