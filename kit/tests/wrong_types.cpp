// Calls whose argument or value does not have the declared type: each case
// (chosen by WRONG_TYPE) must not compile, and case 0, the same calls with
// the right types, must. Compiled by wrong_types.cmake.
#include "xojo_plugin_testkit/testkit.h"

namespace kit = xojo_plugin_testkit;

bool Handler(kit::ControlHandle, kit::Integer, kit::Integer) { return false; }
bool WrongHandler(kit::ControlHandle, double, kit::Integer) { return false; }

void Calls(kit::Instance& i, kit::Control& c) {
#if WRONG_TYPE == 0
  i.call<"Add(amount as Integer)">(kit::Integer{1});
  i.call<"Add(amount as Integer)">(1);
  i.call<"Scaled(factor as Double) as Double">(2.0);
  i.call<"Describe(prefix as String) as String">("a");
  i.call<"Flag(on as Boolean)">(true);
  i.call<"Small(v as Int8)">(std::int8_t{1});
  i.set<"Value as Integer">(3);
  c.on<"Clicked(x as Integer, y as Integer) as Boolean">(&Handler);
  [[maybe_unused]] double d = i.call<"Scaled(factor as Double) as Double">(2.0);
#elif WRONG_TYPE == 1
  i.call<"Add(amount as Integer)">(2.5);  // a Double for an Integer
#elif WRONG_TYPE == 2
  i.call<"Add(amount as Integer)">(true);  // a Boolean for an Integer
#elif WRONG_TYPE == 3
  i.call<"Scaled(factor as Double) as Double">("2");  // a text for a Double
#elif WRONG_TYPE == 4
  i.call<"Describe(prefix as String) as String">(7);  // a number for a String
#elif WRONG_TYPE == 5
  i.call<"Small(v as Int8)">(300);  // an int for an Int8
#elif WRONG_TYPE == 6
  i.set<"Value as Integer">(1.5);  // a Double for an Integer property
#elif WRONG_TYPE == 7
  c.on<"Clicked(x as Integer, y as Integer) as Boolean">(&WrongHandler);
#elif WRONG_TYPE == 8
  i.call<"Add(amount as Integer)">();  // an argument too few
#elif WRONG_TYPE == 9
  [[maybe_unused]] kit::String s = i.call<"Scaled(factor as Double) as Double">(2.0);  // the result is a Double
#endif
}
