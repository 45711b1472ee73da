/*
 * Holds named 32-bit integers, read once from a JSON file at construction and saved through a
 * DataFolder on every accepted SetInt. The values map is what the getters answer from; text caches
 * its JSON form, and an empty text means the cache is stale. Serialize rebuilds the cache and
 * notes where each number lies, which lets SetInt patch a number in place.
 */
#include "platform/storage/Preferences.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Utf8.h"
#include "platform/storage/DiskStorage.h"

namespace sb {

Preferences::Preferences(DataFolder& f) : folder(f) { Load(); }

// folder refers to *own, so own has to be initialised first; members are initialised in the order
// the class declares them, not the order written here.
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
        // Setting the file aside keeps its bytes, since the next save would replace it. The
        // preferences then start empty.
        folder.MoveAside(kFileName, "unreadable");
        return;
    }
    // Text that fails the depth check is never parsed and counts as discarded, just like text the
    // parser rejects without throwing.
    const auto json = JsonDepthWithin(*text) ? nlohmann::json::parse(*text, nullptr, false)
                                             : nlohmann::json(nlohmann::json::value_t::discarded);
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
            // One bad value refuses the whole file: {"a": 1, "b": 3000000000} loads neither key,
            // as b exceeds 2147483647.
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
    // Filled only after every value has passed, so a refused file leaves no partial set behind.
    for (auto it = json.begin(); it != json.end(); ++it)
        values[it.key()].value = static_cast<int32_t>(it.value().get<int64_t>());
}

// A missing key reads as 0; HasKey tells it from a stored 0.
int32_t Preferences::GetInt(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? 0 : it->second.value;
}

bool Preferences::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

namespace {
// A key as the JSON library writes it: quotes, backslashes and control characters escaped, the
// rest (valid UTF-8, checked on the way in) as it is.
void AppendQuoted(std::string& out, std::string_view key) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    const bool plain = std::all_of(key.begin(), key.end(), [](char ch) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(ch);
        return c >= 0x20 && c != '"' && c != '\\';
    });
    if (plain) {
        out.append(key);
        out += '"';
        return;
    }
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

const std::string& Preferences::Serialize() const {
    // The finished text is never empty, as even no values give "{}", so emptiness can mark a stale
    // cache.
    if (!text.empty()) return text;
    if (values.empty()) return text = "{}\n";
    text.reserve(values.size() * 32 + 4);
    text += "{\n";
    bool first = true;
    char number[16];
    for (const auto& [key, entry] : values) {
        if (!first) text += ",\n";
        first = false;
        text += "  ";
        AppendQuoted(text, key);
        text += ": ";
        const auto [end, ec] = std::to_chars(number, number + sizeof number, entry.value);
        // For a single entry "a" with value 5, the brace, newline, indent, quoted key and colon
        // take 9 bytes, so at is 9 and digits is 1. The minus sign counts as a digit.
        entry.at = text.size();
        entry.digits = static_cast<size_t>(end - number);
        text.append(number, end);
    }
    text += "\n}\n";
    return text;
}

bool Preferences::SetInt(std::string_view key, int32_t value) {
    // The JSON parser rejects invalid UTF-8, so one such key would make the whole file unreadable
    // at the next load.
    if (!ValidUtf8(key)) {
        Log::Error("A preference key that is not valid UTF-8 was not saved");
        return false;
    }
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), Entry{value});
        // A new key shifts the entries after it, so the recorded positions no longer hold.
        text.clear();
    } else if (it->second.value != value) {
        it->second.value = value;
        char number[16];
        const auto [end, ec] = std::to_chars(number, number + sizeof number, value);
        const size_t digits = static_cast<size_t>(end - number);
        // Going from 5 to 7 overwrites one byte and keeps all positions valid; going from 5 to 10
        // changes the length, so the text is rebuilt at the next Serialize.
        if (!text.empty() && digits == it->second.digits)
            text.replace(it->second.at, digits, number, digits);
        else
            text.clear();
    }
    // Queued even when the value is unchanged. The callback holds this and runs at the commit, so
    // the object must still exist then, and changes made later in the same step are included.
    return folder.WriteLater(kFileName, [this] { return Serialize(); });
}

}  // namespace sb
