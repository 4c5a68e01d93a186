#pragma once
// Persistent typed key/value store; every write is committed before it returns.

#include <string>

namespace platform {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual std::string getString(const std::string& key, const std::string& fallback = "") const = 0;
    virtual int getInt(const std::string& key, int fallback = 0) const = 0;
    virtual float getFloat(const std::string& key, float fallback = 0.0f) const = 0;
    // A float key at its full stored precision; getFloat reads the same value.
    virtual double getDouble(const std::string& key, double fallback = 0.0) const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setDouble(const std::string& key, double value) = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual void deleteKey(const std::string& key) = 0;
    virtual void deleteAll() = 0;
};

}  // namespace platform
