// The registry operations the settings store needs, behind one small interface: create or
// open a key with a class, options and access, open an existing key, write a named value
// with its type and bytes, query a value (type, size, data), and close a key. The settings
// store (SettingsStore.cpp) speaks only these; KeyValueStoreRegistry passes them to the
// platform's per-user key/value store, and tests can put a registry in between that
// records the calls or makes one of them fail.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/store/KeyValueStore.h"

namespace mox {

class SettingsRegistry {
 public:
  virtual ~SettingsRegistry() = default;

  // Every operation returns a registry result code (platform::ERROR_SUCCESS on success).
  virtual std::int32_t CreateKey(platform::KeyHandle parent, std::string_view subKey,
                                 std::string_view keyClass, std::uint32_t options,
                                 std::uint32_t access, platform::KeyHandle* result) = 0;
  virtual std::int32_t OpenKey(platform::KeyHandle parent, std::string_view subKey,
                               std::uint32_t access, platform::KeyHandle* result) = 0;
  virtual std::int32_t SetValue(platform::KeyHandle key, std::string_view name, std::uint32_t type,
                                std::span<const std::uint8_t> data) = 0;
  // The registry's query: with data null, *dataSize becomes the value's size; with a buffer
  // of *dataSize bytes that is too small, platform::ERROR_MORE_DATA.
  virtual std::int32_t QueryValue(platform::KeyHandle key, std::string_view name,
                                  std::uint32_t* type, std::uint8_t* data,
                                  std::uint32_t* dataSize) = 0;
  virtual std::int32_t CloseKey(platform::KeyHandle key) = 0;
};

// The operations on a platform key/value store (the per-user one, or a test's own file).
class KeyValueStoreRegistry : public SettingsRegistry {
 public:
  explicit KeyValueStoreRegistry(platform::KeyValueStore& store) : store_(store) {}

  std::int32_t CreateKey(platform::KeyHandle parent, std::string_view subKey,
                         std::string_view keyClass, std::uint32_t options, std::uint32_t access,
                         platform::KeyHandle* result) override {
    return store_.CreateKey(parent, subKey, keyClass, options, access, result);
  }
  std::int32_t OpenKey(platform::KeyHandle parent, std::string_view subKey, std::uint32_t access,
                       platform::KeyHandle* result) override {
    return store_.OpenKey(parent, subKey, access, result);
  }
  std::int32_t SetValue(platform::KeyHandle key, std::string_view name, std::uint32_t type,
                        std::span<const std::uint8_t> data) override {
    return store_.SetValue(key, name, type, data);
  }
  std::int32_t QueryValue(platform::KeyHandle key, std::string_view name, std::uint32_t* type,
                          std::uint8_t* data, std::uint32_t* dataSize) override {
    return store_.QueryValue(key, name, type, data, dataSize);
  }
  std::int32_t CloseKey(platform::KeyHandle key) override { return store_.CloseKey(key); }

  platform::KeyValueStore& Store() { return store_; }

 private:
  platform::KeyValueStore& store_;
};

}  // namespace mox
