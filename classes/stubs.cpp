// The stub callbacks that serve most members of the declared classes and
// controls.
#include "classes/classes.h"
#include "hostvalues/hostvalues.h"

namespace nstext {

std::int64_t ReturnZero() { return 0; }

void DoNothing() {}

bool ReturnFalse() { return false; }

double ReturnZeroDouble() { return 0.0; }

void RaiseViewMacOnly() {
  RaiseHostException("PlatformNotSupportedException", "NSView class is Mac only.");
}

}  // namespace nstext
