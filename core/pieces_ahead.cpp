#include "core/pieces_ahead.h"

#include <thread>
#include <utility>

namespace core {
namespace {

// A piece takes longer to make or write than a turn of the other core: the
// waits are short, and a yield leaves the core to whoever needs it.
template <class Done>
void WaitFor(Done&& done) {
  while (!done()) std::this_thread::yield();
}

}  // namespace

PiecesAhead::PiecesAhead(std::function<std::span<const std::uint8_t>()> make,
                         HelperThread* helper)
    : make_(std::move(make)), helper_(helper) {
  if (!helper_) helper_ = &own_.emplace();
  helper_->Start([this] { Work(); });
}

PiecesAhead::~PiecesAhead() {
  stop_ = true;
  helper_->Wait();
}

void PiecesAhead::Work() {
  for (std::size_t k = 0;; ++k) {
    WaitFor([&] { return stop_ || takenCount_.load() >= k; });
    if (stop_) return;
    const std::span<const std::uint8_t> piece = make_();
    made_[k % 2] = piece;
    madeCount_.store(k + 1, std::memory_order_release);
    if (piece.empty()) return;
  }
}

std::span<const std::uint8_t> PiecesAhead::Next() {
  if (ended_) return {};
  const std::size_t k = takenCount_.load();
  WaitFor([&] { return madeCount_.load(std::memory_order_acquire) > k; });
  const std::span<const std::uint8_t> piece = made_[k % 2];
  ended_ = piece.empty();
  takenCount_.store(k + 1);
  return piece;
}

}  // namespace core
