#pragma once
// Writing a file the user asked for (a dump, a screenshot, a table) so that it is either there
// whole or left as it was: the bytes go to a temporary file beside it, which takes its name only
// once every byte is written and closed. A full disk or a folder that cannot be written then
// leaves no partial file, and the caller hears why.
#include <string>
#include <string_view>

namespace eng {

// Writes `bytes` to `path`. False with `error` set to the system's reason ("No space left on
// device") when it cannot. Where `path` is not a plain file (a device such as /dev/null or
// /dev/stdout, a pipe) the bytes are written to it directly, as nothing can be renamed over it; a
// link to a file is written through, the file it points to replaced whole.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace eng
