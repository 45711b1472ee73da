// A cache of drawn things (textures, rendered text) under a memory bound: entries are weighed in
// bytes and the least recently used go first once the bound is passed, never one used in the
// frame being drawn (the frame's drawing list still refers to it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <utility>

namespace sb {

template <typename Key, typename Value>
class LruCache {
public:
    explicit LruCache(size_t budgetBytes) : budget(budgetBytes) {}

    // The entry for `key`, marked as used in `frame`; null when absent.
    Value* Find(const Key& key, uint64_t frame) {
        auto it = entries.find(key);
        if (it == entries.end()) return nullptr;
        Touch(it->second, frame);
        return &it->second.value;
    }
    // Keeps `value` (replacing an entry of the same key), used in `frame`, weighing `bytes`.
    Value& Put(const Key& key, Value value, size_t bytes, uint64_t frame) {
        Erase(key);
        auto [it, added] = entries.emplace(key, Entry{std::move(value), bytes, frame, {}});
        order.push_back(&it->first);
        it->second.place = std::prev(order.end());
        total += bytes;
        return it->second.value;
    }
    // Takes the entry for `key` out of the cache, unless it is absent or was used in `frame`
    // (the frame's drawing list still refers to it as it is).
    std::optional<Value> TakeUnused(const Key& key, uint64_t frame) {
        auto it = entries.find(key);
        if (it == entries.end() || it->second.lastUsed == frame) return std::nullopt;
        std::optional<Value> out(std::move(it->second.value));
        Erase(key);
        return out;
    }
    void Erase(const Key& key) {
        auto it = entries.find(key);
        if (it == entries.end()) return;
        total -= it->second.bytes;
        order.erase(it->second.place);
        entries.erase(it);
    }
    // Lets the least recently used entries go until the cache is within its bound; entries used
    // in `frame` stay even above it.
    void Trim(uint64_t frame) {
        while (total > budget && !order.empty()) {
            auto it = entries.find(*order.front());
            if (it->second.lastUsed == frame) break;
            total -= it->second.bytes;
            order.pop_front();
            entries.erase(it);
        }
    }
    // The same, keeping as well the entries that `keep` holds on to (a sound that is playing).
    template <typename Keep>
    void Trim(uint64_t frame, Keep keep) {
        for (auto at = order.begin(); total > budget && at != order.end();) {
            auto it = entries.find(**at);
            if (it->second.lastUsed == frame || keep(it->second.value)) {
                ++at;
                continue;
            }
            total -= it->second.bytes;
            at = order.erase(at);
            entries.erase(it);
        }
    }
    void Clear() {
        order.clear();
        entries.clear();
        total = 0;
    }
    bool Has(const Key& key) const { return entries.count(key) > 0; }
    size_t Bytes() const { return total; }
    size_t Size() const { return entries.size(); }
    size_t Budget() const { return budget; }

private:
    struct Entry {
        Value value;
        size_t bytes = 0;
        uint64_t lastUsed = 0;
        typename std::list<const Key*>::iterator place;
    };
    void Touch(Entry& e, uint64_t frame) {
        e.lastUsed = frame;
        order.splice(order.end(), order, e.place);
    }
    size_t budget;
    size_t total = 0;
    std::map<Key, Entry> entries;
    std::list<const Key*> order;  // least recently used first
};

}  // namespace sb
