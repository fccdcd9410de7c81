#include <optional>
#include <set>
#include <string_view>

#include "runtime/events.h"
#include "runtime/internal.h"

namespace rt {
namespace {

// Whether `kind` (nothing: the window itself) raises `event`, with a handler
// of its type, told the source or not.
bool Fits(Event event, const Handler& handler, std::optional<Kind> kind) {
  const EventRow& row = kEventRows[static_cast<int>(event)];
  return row.raiser == kind &&
         (handler.index() == row.handler || handler.index() == row.sourcedHandler);
}

// Every parent chain ends at the window: no unit is its own ancestor.
bool ParentsEndAtTheWindow(const WindowTemplate& t) {
  auto parentOf = [&](std::wstring_view name) -> std::optional<std::wstring_view> {
    for (const UnitTemplate& u : t.units) {
      if (u.name == name) return u.parent;
    }
    return std::nullopt;
  };
  for (const UnitTemplate& u : t.units) {
    std::wstring_view at = u.parent;
    // A chain without a cycle passes each unit at most once. With two units that are each other's
    // parent, steps reaches 3, exceeds the size 2 and ends the walk.
    for (std::size_t steps = 0; !at.empty(); ++steps) {
      const std::optional<std::wstring_view> next = parentOf(at);
      if (!next || steps > t.units.size()) return false;  // unknown, or a cycle
      at = *next;
    }
  }
  return true;
}

}  // namespace

bool TemplateIsSound(const WindowTemplate& t) {
  std::set<std::wstring_view> names;
  for (const UnitTemplate& u : t.units) {
    if (u.name.empty() || !names.insert(u.name).second) return false;
    const auto* field = std::get_if<TextFieldSettings>(&u.settings);
    if (field && field->characterHeight <= 0) return false;
  }
  auto kindOf = [&](std::wstring_view name) -> std::optional<Kind> {
    for (const UnitTemplate& u : t.units) {
      if (u.name == name) return KindOf(u.settings);
    }
    return std::nullopt;
  };
  if (!ParentsEndAtTheWindow(t)) return false;
  for (const Binding& b : t.bindings) {
    // An unknown unit must fail here: kindOf would give nothing for it, which Fits takes for the
    // window.
    if (!b.unit.empty() && !names.count(b.unit)) return false;
    if (!Fits(b.event, b.handler, b.unit.empty() ? std::nullopt : kindOf(b.unit))) return false;
  }
  return t.rect.width > 0 && t.rect.height > 0;
}

}  // namespace rt
