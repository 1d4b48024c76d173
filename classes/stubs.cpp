// The stub callbacks that serve most members of the declared classes and
// controls.
#include "classes/classes.h"
#include "hostvalues/hostvalues.h"

namespace nstext {

HostInteger ReturnZero() noexcept { return 0; }

std::int64_t ReturnZeroInt64() noexcept { return 0; }

void DoNothing() noexcept {}

bool ReturnFalse() noexcept { return false; }

double ReturnZeroDouble() noexcept { return 0.0; }

void RaiseViewMacOnly() noexcept {
  RaiseHostException("PlatformNotSupportedException", "NSView class is Mac only.");
}

}  // namespace nstext
