#pragma once
// The browser's local storage, as the web page's store and game services use it: texts under names,
// each write one atomic replacement of the whole text. A page whose browser refuses the storage
// (a private window with storage off, a full quota) learns it here and goes on in memory.
#include <optional>
#include <string>

namespace eng::browser {

enum class Read { Found, Missing, Unavailable };

// The text under `name`.
Read StorageGet(const std::string& name, std::string& text);
// False when the browser refused the write (no storage, quota full); the old text then stays.
bool StorageSet(const std::string& name, const std::string& text);
bool StorageHas(const std::string& name);

// "YYYYMMDD-HHMMSS" in local time, for the name a damaged text is kept under.
std::string LocalStamp();

}  // namespace eng::browser
