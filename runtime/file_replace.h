#pragma once
// Writing a file so that it is afterwards either complete or exactly as it was.
#include <cstdint>
#include <span>
#include <string_view>

namespace rt {

// Writes `bytes` to `path`: they go to a temporary file in the target's folder
// (hidden, named ".capture-unsaved-<16 hex digits>.tmp"), which then replaces
// the target in one step. A read-only target or a folder is refused before
// anything is written; on any failure the temporary file is removed and an
// earlier file is left as it was. Before writing, temporary files of that name
// which an ended or killed save left in the folder, and which no process holds
// open, are removed. Empty bytes or an empty path fail. No path length limit
// applies. True on success.
bool WriteFileReplacing(std::wstring_view path, std::span<const std::uint8_t> bytes);

}  // namespace rt
