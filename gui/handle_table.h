#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "gui/types.h"
#include "gui/widgetset.h"

namespace gui {

// What a widget set's handles of one kind name; a handle is never handed out twice.
template <class Handle, class T>
class HandleTable {
 public:
  // The handle the next Add hands out, for an item that must know its handle when made.
  Handle Next() const { return Handle{static_cast<std::uint32_t>(items_.size())}; }

  Handle Add(T item) {
    items_.emplace_back(std::move(item));
    return Handle{static_cast<std::uint32_t>(items_.size() - 1)};
  }

  // The item `handle` names; throws UnknownHandle when it names none.
  T& operator[](Handle handle) {
    const auto i = static_cast<std::size_t>(handle);
    if (i >= items_.size() || !items_[i]) {
      throw UnknownHandle(std::string("no ") + (kWindows ? "window" : "control") + " with handle " +
                          std::to_string(i));
    }
    return *items_[i];
  }
  const T& operator[](Handle handle) const { return const_cast<HandleTable&>(*this)[handle]; }

  // The item, or null when `handle` names none.
  T* Find(Handle handle) {
    const auto i = static_cast<std::size_t>(handle);
    return i < items_.size() && items_[i] ? &*items_[i] : nullptr;
  }

  void Remove(Handle handle) { items_.at(static_cast<std::size_t>(handle)).reset(); }
  template <class Predicate>
  void RemoveIf(Predicate gone) {
    for (auto& item : items_) {
      if (item && gone(*item)) item.reset();
    }
  }
  // Removes every item, the last made first.
  void Clear() {
    while (!items_.empty()) items_.pop_back();
  }

 private:
  static constexpr bool kWindows = std::is_same_v<Handle, WindowHandle>;
  std::vector<std::optional<T>> items_;
};

}  // namespace gui
