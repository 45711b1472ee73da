#include "platform/storage/Preferences.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/DiskStorage.h"

namespace sb {

bool ValidUtf8(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0)
            len = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            len = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            len = 4, cp = c & 0x07;
        else
            return false;
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = cp << 6 | (cc & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

Preferences::Preferences(DataFolder& f) : folder(f) { Load(); }

Preferences::Preferences(const std::filesystem::path& file)
    : own(std::make_unique<DataFolder>(std::make_shared<DiskStorage>(file.parent_path()))), folder(*own) {
    Load();
}

Preferences::~Preferences() = default;

void Preferences::Load() {
    const auto kind = folder.Stat(kFileName);
    if (kind == StorageBackend::Kind::Missing) return;
    auto text = kind == StorageBackend::Kind::File ? folder.Read(kFileName) : std::nullopt;
    if (!text) {
        folder.MoveAside(kFileName, "unreadable");
        return;
    }
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    std::string why;
    if (json.is_discarded() || !json.is_object()) {
        why = "not a JSON object";
    } else {
        for (auto it = json.begin(); it != json.end(); ++it) {
            const auto& v = it.value();
            // Non-negative numbers parse as unsigned: read as signed, those above 2^63 would wrap.
            const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                                                     : v.is_number_integer() && v.get<int64_t>() >= INT32_MIN &&
                                                           v.get<int64_t>() <= INT32_MAX;
            if (!fits) {
                why = "the value of \"" + it.key() + "\" is not a 32-bit integer";
                break;
            }
        }
    }
    if (!why.empty()) {
        folder.MoveAside(kFileName, why);
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it)
        values[it.key()] = static_cast<int32_t>(it.value().get<int64_t>());
}

int32_t Preferences::GetInt(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? 0 : it->second;
}

bool Preferences::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

namespace {
// A key as the JSON library writes it: quotes, backslashes and control characters escaped, the
// rest (valid UTF-8, checked on the way in) as it is.
void AppendQuoted(std::string& out, std::string_view key) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}
}  // namespace

std::string Preferences::Serialize() const {
    if (values.empty()) return "{}\n";
    std::string out;
    out.reserve(values.size() * 32 + 4);
    out += "{\n";
    bool first = true;
    char number[16];
    for (const auto& [key, value] : values) {
        if (!first) out += ",\n";
        first = false;
        out += "  ";
        AppendQuoted(out, key);
        out += ": ";
        const auto [end, ec] = std::to_chars(number, number + sizeof number, value);
        out.append(number, end);
    }
    out += "\n}\n";
    return out;
}

bool Preferences::SetInt(std::string_view key, int32_t value) {
    if (!ValidUtf8(key)) {
        Log::Error("A preference key that is not valid UTF-8 was not saved");
        return false;
    }
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    return folder.WriteLater(kFileName, [this] { return Serialize(); });
}

namespace Prefs {
int32_t GetInt(std::string_view key) { return Engine::Get().prefs.GetInt(key); }
bool SetInt(std::string_view key, int32_t value) { return Engine::Get().prefs.SetInt(key, value); }
}  // namespace Prefs

}  // namespace sb
