#pragma once

#include <functional>
#include <utility>

// The one way a state or a record changes: a copy, changed in place by the
// edit (fields set by name, rule helpers of the type called), returned whole.
// The value it came from, which readers may still hold, stays as it was.
//
//   _publish(with(_state, [](AuthState &next) { next.isLoading = true; next.clearError(); }));
//
// The copy is a local of its own, returned in place: moving a parameter out
// instead trips GCC 12's false "may be used uninitialized" on the optional
// fields' move in optimised builds.
template<typename T, typename Edit>
[[nodiscard]] T with(const T &from, Edit &&edit)
{
    T copy(from);
    std::invoke(std::forward<Edit>(edit), copy);
    return copy;
}

// An edit handed between objects (a collaborator's publish hook).
template<typename T>
using EditOf = std::function<void(T &)>;
