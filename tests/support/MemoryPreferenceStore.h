/*
 * Keeps every preference in one map from key to a string, an int or a double. A setter replaces
 * the former value together with its type; the typed getters all go through get(), which checks
 * that type. Nothing is written to disk, so the contents go with the object.
 */
#pragma once
// In-memory PreferenceStore for unit tests, with the semantics of SqlitePreferenceStore.

#include "platform/PreferenceStore.h"

#include <map>
#include <string>
#include <variant>

namespace testsupport {

class MemoryPreferenceStore : public platform::PreferenceStore {
public:
    std::string getString(const std::string& key, const std::string& fallback = "") const override {
        return get<std::string>(key, fallback);
    }
    int getInt(const std::string& key, int fallback = 0) const override { return get<int>(key, fallback); }
    float getFloat(const std::string& key, float fallback = 0.0f) const override {
        return static_cast<float>(get<double>(key, fallback));
    }
    double getDouble(const std::string& key, double fallback = 0.0) const override { return get<double>(key, fallback); }
    void setString(const std::string& key, const std::string& value) override { values_[key] = value; }
    void setInt(const std::string& key, int value) override { values_[key] = value; }
    // A float fits a double exactly, so getFloat() gives back the value stored, and getDouble()
    // can read the key too.
    void setFloat(const std::string& key, float value) override { values_[key] = static_cast<double>(value); }
    void setDouble(const std::string& key, double value) override { values_[key] = value; }
    bool hasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void deleteKey(const std::string& key) override { values_.erase(key); }
    void deleteAll() override { values_.clear(); }

private:
    // A key stored with another type reads as the fallback.
    template <typename T>
    T get(const std::string& key, const T& fallback) const {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        // get_if gives null for another type and nothing is converted: after setInt(k, 3)
        // getDouble(k) returns its fallback, though hasKey(k) is true.
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : fallback;
    }

    // A float key holds a double, as in SQLite.
    std::map<std::string, std::variant<std::string, int, double>> values_;
};

}  // namespace testsupport
