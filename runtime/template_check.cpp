#include <optional>
#include <set>
#include <string_view>

#include "runtime/internal.h"

namespace rt {
namespace {

// Which handler type each event delivers to, and which kind raises it.
bool Fits(Event event, const Handler& handler, std::optional<Kind> kind) {
  switch (event) {
    case Event::Created:
    case Event::Destroying:
      return !kind && std::holds_alternative<PlainHandler>(handler);
    case Event::Clicked:
      return kind == Kind::PicBtn && std::holds_alternative<PlainHandler>(handler);
    case Event::DoubleClicked:
    case Event::LeftPressed:
    case Event::MouseMoved:
    case Event::LeftReleased:
    case Event::RightPressed:
      return kind == Kind::DrawPanel && std::holds_alternative<MouseHandler>(handler);
    case Event::KeyPressed:
      return kind == Kind::DrawPanel && std::holds_alternative<PairHandler>(handler);
    case Event::Feedback:
      return kind == Kind::Label && std::holds_alternative<PairHandler>(handler);
    case Event::Tick:
      return kind == Kind::Timer && std::holds_alternative<PlainHandler>(handler);
  }
  return false;
}

}  // namespace

bool TemplateIsSound(const WindowTemplate& t) {
  std::set<std::wstring_view> names;
  for (const UnitTemplate& u : t.units) {
    if (u.name.empty() || !names.insert(u.name).second) return false;
  }
  auto kindOf = [&](std::wstring_view name) -> std::optional<Kind> {
    for (const UnitTemplate& u : t.units) {
      if (u.name == name) return KindOf(u.settings);
    }
    return std::nullopt;
  };
  for (const UnitTemplate& u : t.units) {
    if (!u.parent.empty() && (!names.count(u.parent) || u.parent == u.name)) return false;
  }
  for (const Binding& b : t.bindings) {
    if (!b.unit.empty() && !names.count(b.unit)) return false;
    if (!Fits(b.event, b.handler, b.unit.empty() ? std::nullopt : kindOf(b.unit))) return false;
  }
  return t.rect.width > 0 && t.rect.height > 0;
}

}  // namespace rt
