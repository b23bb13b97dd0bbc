/*
 * Forwards static calls to the current engine's store, which is looked up anew on each call, so no
 * state is kept here. AddInt alone does work of its own: it reads, adds, clamps and writes back.
 */
#include "platform/prefs.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/engine.h"
#include "platform/prefs_store.h"

namespace engine {
namespace {
PrefsStore& Store() {
    return Engine::Current().prefs();
}
}  // namespace

int Prefs::GetInt(std::string_view key, int d) {
    return Store().GetInt(key, d);
}
float Prefs::GetFloat(std::string_view key, float d) {
    return Store().GetFloat(key, d);
}
std::string Prefs::GetString(std::string_view key, std::string_view d) {
    return Store().GetString(key, d);
}
void Prefs::SetInt(std::string_view key, int v) {
    Store().SetInt(key, v);
}
int Prefs::AddInt(std::string_view key, int delta) {
    // The sum is taken in 64 bits, where two ints cannot overflow, and clamped before narrowing:
    // 2147483647 plus 1 stays 2147483647 instead of wrapping to a negative number.
    const std::int64_t sum = std::int64_t{Store().GetInt(key, 0)} + delta;
    const int value = static_cast<int>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    Store().SetInt(key, value);
    return value;
}
void Prefs::SetFloat(std::string_view key, float v) {
    Store().SetFloat(key, v);
}
void Prefs::SetString(std::string_view key, std::string_view v) {
    Store().SetString(key, v);
}
bool Prefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void Prefs::DeleteAll() {
    Store().DeleteAll();
}
bool Prefs::Save() {
    return Store().Save();
}

}  // namespace engine
