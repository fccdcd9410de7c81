#pragma once
// Who raises each event and what it is delivered to, read from the one list
// of events (templates.h): the template check, the binding slots and every
// Raise of a window or a unit use this, so none can disagree with the list.
#include <array>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <variant>

#include "runtime/templates.h"

namespace rt {

class Window;
#define RT_DECLARE_UNIT_CLASS(kind) class kind;
RT_UNIT_KINDS(RT_DECLARE_UNIT_CLASS)
#undef RT_DECLARE_UNIT_CLASS

// The kind of each unit class, so that a unit reached by name can be checked
// before it is used as that class.
template <class T>
inline constexpr Kind kKindOfUnit = T::kind_not_defined;
#define RT_KIND_OF_UNIT(kind) template <> inline constexpr Kind kKindOfUnit<kind> = Kind::kind;
RT_UNIT_KINDS(RT_KIND_OF_UNIT)
#undef RT_KIND_OF_UNIT

// Nothing for the window itself.
template <class Raiser>
constexpr std::optional<Kind> RaiserKind() {
  if constexpr (std::is_same_v<Raiser, Window>) {
    return std::nullopt;
  } else {
    return kKindOfUnit<Raiser>;
  }
}

template <class H, std::size_t I = 0>
constexpr std::size_t HandlerIndex() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, Handler>, H>) {
    return I;
  } else {
    return HandlerIndex<H, I + 1>();
  }
}

// The handler type that is also told the event's source.
template <class H>
struct SourcedForm;
template <class... Args>
struct SourcedForm<void (*)(Args...)> {
  using type = void (*)(const EventSource&, Args...);
};
template <class H>
using Sourced = typename SourcedForm<H>::type;

template <Event E>
struct EventTraits;
#define RT_EVENT_TRAITS(event, raiser, handler) \
  template <>                                   \
  struct EventTraits<Event::event> {            \
    using Raiser = raiser;                      \
    using HandlerType = handler;                \
  };
RT_EVENTS(RT_EVENT_TRAITS)
#undef RT_EVENT_TRAITS

struct EventRow {
  std::optional<Kind> raiser;  // nothing: the window itself
  std::size_t handler;         // the alternative of Handler it is delivered to
  std::size_t sourcedHandler;  // the same, also told the source
};
#define RT_EVENT_ROW(event, raiser, handler) \
  EventRow{RaiserKind<raiser>(), HandlerIndex<handler>(), HandlerIndex<Sourced<handler>>()},
inline constexpr EventRow kEventRows[] = {RT_EVENTS(RT_EVENT_ROW)};
#undef RT_EVENT_ROW
static_assert(std::size(kEventRows) == kEventCount);

using HandlerSlots = std::array<std::optional<Handler>, kEventCount>;

bool Ending();

EventSource SourceOf(Window& window);
EventSource SourceOf(Unit& unit);

// Runs the handler bound to `event` of `raiser`, if any; nothing once the
// program is ending. Only the class the list names may raise an event, with
// the arguments its handler type takes.
template <Event E, class Raiser, class... Args>
void RaiseEvent(Raiser& raiser, Args... args) {
  static_assert(std::is_same_v<typename EventTraits<E>::Raiser, Raiser>,
                "this class does not raise that event");
  using Plain = typename EventTraits<E>::HandlerType;
  const std::optional<Handler>& slot = raiser.handlers()[static_cast<int>(E)];
  if (!slot || Ending()) return;
  if (auto* h = std::get_if<Plain>(&*slot)) {
    (*h)(args...);
  } else if (auto* sourced = std::get_if<Sourced<Plain>>(&*slot)) {
    (*sourced)(SourceOf(raiser), args...);
  }
}

}  // namespace rt
