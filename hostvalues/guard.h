// The exception guard: the one place where thrown exceptions are caught, so
// that none of them ever crosses into the host.
#pragma once

#include <exception>
#include <type_traits>

#include "hostvalues/hostvalues.h"

namespace nstext {

// Raises a host RuntimeException for a thrown value that is not a
// std::exception, after the trace line "Unnamed C++ Exception." when the
// debug switch is on.
void RaiseUnnamedException();

// Runs `body` and returns what it returns. A std::exception escaping the body
// becomes the matching host exception (TranslateStdException), any other
// thrown value a host RuntimeException; either way the result is the neutral
// value of the body's type (null, 0, false or nothing). Never throws.
template <class Body>
auto GuardHostCall(Body&& body) noexcept -> decltype(body()) {
  using Result = decltype(body());
  try {
    return body();
  } catch (const std::exception& caught) {
    TranslateStdException(caught);
  } catch (...) {
    RaiseUnnamedException();
  }
  if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace nstext
