#include <array>

#include "core/marks/mark.h"

namespace core::marks {
namespace {

// Indexed by Width: thin, medium, thick.
constexpr std::array<WidthMeasures, kWidthCount> kMeasures{{
    {2, 12, 8, 16, 22},
    {4, 20, 12, 24, 30},
    {8, 32, 16, 36, 40},
}};
static_assert(kMeasures.size() == static_cast<std::size_t>(Width::Thick) + 1);

}  // namespace

WidthMeasures MeasuresOf(Width width) { return kMeasures[static_cast<int>(width)]; }

}  // namespace core::marks
