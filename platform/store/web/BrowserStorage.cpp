/*
 * Carries texts between C++ strings and the page's localStorage through small JavaScript
 * functions, each of which catches what the browser throws and turns it into a return value that
 * can be tested here. Texts cross as zero-terminated UTF-8, so a name or text handed over ends at
 * its first zero byte.
 */
#include "platform/store/web/BrowserStorage.h"

#include <emscripten.h>

#include <cstdlib>
#include <ctime>

// The text under a name, copied into memory the caller frees; 0 when there is none, -1 when the
// browser refuses the storage altogether.
// clang-format off
EM_JS(char*, tobin_storage_get, (const char* name), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(name));
        if (text === null) return 0;
        // Counts UTF-8 bytes, not JavaScript characters, plus the closing zero: "é" is one
        // character but needs 3 bytes here.
        var size = lengthBytesUTF8(text) + 1;
        var copy = _malloc(size);
        stringToUTF8(text, copy, size);
        return copy;
    } catch (e) {
        return -1;
    }
});
EM_JS(int, tobin_storage_set, (const char* name, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(int, tobin_storage_has, (const char* name), {
    try {
        return window.localStorage.getItem(UTF8ToString(name)) !== null ? 1 : 0;
    } catch (e) {
        // A refused storage reads as "not there"; only StorageGet tells the two apart.
        return 0;
    }
});
// clang-format on

namespace eng::browser {

Read StorageGet(const std::string& name, std::string& text) {
    char* copy = tobin_storage_get(name.c_str());
    // Ruled out before the pointer is read or freed, since -1 is no address.
    if (copy == reinterpret_cast<char*>(-1)) return Read::Unavailable;
    if (!copy) return Read::Missing;
    text = copy;
    std::free(copy);
    return Read::Found;
}

bool StorageSet(const std::string& name, const std::string& text) {
    return tobin_storage_set(name.c_str(), text.c_str()) != 0;
}

bool StorageHas(const std::string& name) { return tobin_storage_has(name.c_str()) != 0; }

std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    if (std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local) == 0) return "00000000-000000";
    return buffer;
}

}  // namespace eng::browser
