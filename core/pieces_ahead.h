#pragma once
// Bytes made a piece ahead of their use, on a thread beside the caller's: a picture
// file's next rows are packed while the file takes the rows before them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <optional>

#include "core/helper_thread.h"

namespace core {

class PiecesAhead {
 public:
  // `make` runs on the worker only. Each piece it gives must stay valid
  // while it makes the next one, as a PictureByteStream's do; an empty piece
  // ends the bytes.
  // On `helper`, whose thread is made ahead; without it, on a thread made for these bytes.
  explicit PiecesAhead(std::function<std::span<const std::uint8_t>()> make,
                       HelperThread* helper = nullptr);
  ~PiecesAhead();
  PiecesAhead(const PiecesAhead&) = delete;
  PiecesAhead& operator=(const PiecesAhead&) = delete;

  // The next piece, valid until the next call; empty once all are out.
  std::span<const std::uint8_t> Next();

 private:
  void Work();

  std::function<std::span<const std::uint8_t>()> make_;
  std::span<const std::uint8_t> made_[2];
  // Pieces made and pieces taken so far: the worker makes piece k once piece
  // k - 1 is taken, into the slot of piece k - 2, which the taker is done with.
  std::atomic<std::size_t> madeCount_{0};
  std::atomic<std::size_t> takenCount_{0};
  std::atomic<bool> stop_{false};
  bool ended_ = false;
  std::optional<HelperThread> own_;
  HelperThread* helper_;
};

}  // namespace core
