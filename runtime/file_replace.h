#pragma once
// Writing a file so that it is afterwards either complete or exactly as it was.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace rt {

// Writes `bytes` to `path`: they go to a temporary file in the target's folder
// (hidden, named ".capture-unsaved-<16 hex digits>.tmp"), which then replaces
// the target in one step; over an earlier file, only once they are on the
// disk. A read-only target or a folder is refused before
// anything is written; on any failure the temporary file is removed and an
// earlier file is left as it was. Before writing, temporary files of that name
// which an ended or killed save left in the folder, and which no process holds
// open, are removed. Empty bytes or an empty path fail. No path length limit
// applies. True on success.
bool WriteFileReplacing(std::wstring_view path, std::span<const std::uint8_t> bytes);

// The bytes to write in order, a piece a call, each valid until the next
// call; an empty piece ends them.
using BytePieces = std::function<std::span<const std::uint8_t>()>;

// The same for bytes made while they are written: no piece is asked for
// before the one before it is written.
bool WriteFileReplacing(std::wstring_view path, const BytePieces& pieces);

}  // namespace rt
