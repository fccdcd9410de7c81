#pragma once
// Writing a file so that it is afterwards either complete or exactly as it was.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace rt {

// Writes `bytes` to `path`: they go to a temporary file in the target's folder
// (hidden, named ".capture-unsaved-<16 hex digits>.tmp"), which then replaces
// the target in one step; over an earlier file, only once they are on the
// disk. A read-only target or a folder is refused before anything is written,
// and so is a target that the path does not name exactly (a name the file
// system cuts short would replace another file). On any failure the temporary
// file is removed and an earlier file is left as it was; afterwards, a file of
// exactly the bytes' size must be at exactly `path`, or the write is undone as
// far as it can tell what it wrote, and fails; another program that opens
// the new file at once, even without delete sharing, changes nothing about
// that outcome. Before writing, the folder's leftovers are removed (see
// below). Empty bytes or an empty path fail. No path length limit applies.
// True on success.
//
// A leftover is removed only when it is surely one that an ended or killed
// save of this program left: a plain file (no link of any kind, one name
// only), of the temporary name with its check digits right, stored as hidden,
// that no process of this system holds open, and that was made and last
// written ten minutes ago or earlier, far longer than any save writes.
bool WriteFileReplacing(std::wstring_view path, std::span<const std::uint8_t> bytes);

// The bytes to write in order, a piece a call, each valid until the next
// call; an empty piece ends them.
using BytePieces = std::function<std::span<const std::uint8_t>()>;

// The same for bytes made while they are written: no piece is asked for
// before the one before it is written.
bool WriteFileReplacing(std::wstring_view path, const BytePieces& pieces);

// Writes the bytes as a new file and never replaces one: to `path`, or when a
// file has that name to the first free of core::NumberedFilePath(path, 2),
// (path, 3), ... A name is taken by creating it once the bytes are complete,
// so that two writers can never both get one. Otherwise as
// WriteFileReplacing. The path written (`path`, numbered as needed), empty
// on failure.
std::wstring WriteFileAsNew(std::wstring_view path, const BytePieces& pieces);

}  // namespace rt
