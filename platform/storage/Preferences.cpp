#include "platform/storage/Preferences.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/Files.h"

namespace sb {

Preferences::Preferences(std::filesystem::path f) : file(std::move(f)) { Load(); }

void Preferences::Load() {
    auto text = files::ReadText(file);
    if (!text) {
        if (files::Exists(file)) files::MoveAside(file, "unreadable");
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
        files::MoveAside(file, why);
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

void Preferences::SetInt(std::string_view key, int32_t value) {
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [k, v] : values) json[k] = v;
    files::WriteText(file, json.dump(2) + "\n");
}

namespace Prefs {
int32_t GetInt(std::string_view key) { return Engine::Get().prefs.GetInt(key); }
void SetInt(std::string_view key, int32_t value) { Engine::Get().prefs.SetInt(key, value); }
}  // namespace Prefs

}  // namespace sb
