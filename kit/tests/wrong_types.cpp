// Calls whose argument or value does not have the declared type: each case
// (chosen by WRONG_TYPE) must not compile, and case 0, the same calls with
// the right types, must. One case at least for each declared type. Compiled
// by wrong_types.cmake.
#include <cstdint>

#include "xojo_plugin_testkit/testkit.h"

namespace kit = xojo_plugin_testkit;

bool Handler(kit::ControlHandle, kit::Integer, kit::Integer) { return false; }
bool WrongHandler(kit::ControlHandle, double, kit::Integer) { return false; }

void Calls(kit::Instance& i, kit::Control& c, kit::Object& o) {
#if WRONG_TYPE == 0
  i.call<"Add(amount as Integer)">(kit::Integer{1});
  i.call<"Add(amount as Integer)">(1);
  i.call<"Scaled(factor as Double) as Double">(2.0);
  i.call<"Scaled(factor as Double) as Double">(2.0f);
  i.call<"Describe(prefix as String) as String">("a");
  i.call<"Flag(on as Boolean)">(true);
  i.call<"Small(v as Int8)">(std::int8_t{1});
  i.call<"Take(v as Int16)">(std::int16_t{1});
  i.call<"Take(v as Int32)">(std::int32_t{1});
  i.call<"Take(v as Int64)">(std::int64_t{1});
  i.call<"Take(v as UInt8)">(std::uint8_t{1});
  i.call<"Take(v as Byte)">(std::uint8_t{1});
  i.call<"Take(v as UInt16)">(std::uint16_t{1});
  i.call<"Take(v as UInt32)">(std::uint32_t{1});
  i.call<"Take(v as UInt64)">(std::uint64_t{1});
  i.call<"Take(v as UInteger)">(kit::UInteger{1});
  i.call<"Take(v as Currency)">(std::int64_t{10000});
  i.call<"Take(v as Single)">(2.0f);
  i.call<"Take(v as Color)">(kit::Color{0xFF0000});
  i.call<"Take(v as Ptr)">(static_cast<void*>(nullptr));
  i.call<"Take(v as Dictionary)">(o);
  i.call<"Take(v() as Integer)">(o);
  kit::Integer n = 0;
  i.call<"Take(ByRef v as Integer)">(&n);
  i.set<"Value as Integer">(3);
  c.on<"Clicked(x as Integer, y as Integer) as Boolean">(&Handler);
  [[maybe_unused]] double d = i.call<"Scaled(factor as Double) as Double">(2.0);
  [[maybe_unused]] float f = i.call<"Ratio as Single">();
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
  [[maybe_unused]] kit::String s =
      i.call<"Scaled(factor as Double) as Double">(2.0);  // the result is a Double
#elif WRONG_TYPE == 10
  i.call<"Take(v as Single)">(2.0);  // a double for a Single: it would lose precision
#elif WRONG_TYPE == 11
  i.call<"Take(v as Int16)">(std::int32_t{1});  // wider than an Int16
#elif WRONG_TYPE == 12
  i.call<"Take(v as Int32)">(std::int64_t{1});  // wider than an Int32
#elif WRONG_TYPE == 13
  i.call<"Take(v as Int64)">(1.0);  // a double for an Int64
#elif WRONG_TYPE == 14
  i.call<"Take(v as UInt8)">(1);  // an int for a UInt8
#elif WRONG_TYPE == 15
  i.call<"Take(v as Byte)">(std::int16_t{1});  // wider than a Byte
#elif WRONG_TYPE == 16
  i.call<"Take(v as UInt16)">(std::int32_t{1});  // wider than a UInt16
#elif WRONG_TYPE == 17
  i.call<"Take(v as UInt32)">(std::int64_t{1});  // wider than a UInt32
#elif WRONG_TYPE == 18
  i.call<"Take(v as UInt64)">(false);  // a Boolean for a UInt64
#elif WRONG_TYPE == 19
  i.call<"Take(v as UInteger)">(1.0);  // a double for a UInteger
#elif WRONG_TYPE == 20
  i.call<"Take(v as Currency)">(1.5);  // a double for a Currency (an integer count)
#elif WRONG_TYPE == 21
  i.call<"Flag(on as Boolean)">(1);  // an int for a Boolean
#elif WRONG_TYPE == 22
  i.call<"Take(v as Color)">(std::uint32_t{0xFF0000});  // a plain number for a Color
#elif WRONG_TYPE == 23
  i.call<"Take(v as Ptr)">(kit::Integer{0});  // an integer for a Ptr
#elif WRONG_TYPE == 24
  i.call<"Take(v as Dictionary)">("text");  // a text for an object
#elif WRONG_TYPE == 25
  i.call<"Take(v() as Integer)">(kit::Integer{1});  // an Integer for an array
#elif WRONG_TYPE == 26
  i.call<"Take(ByRef v as Integer)">(kit::Integer{1});  // a value for a ByRef parameter
#elif WRONG_TYPE == 27
  double x = 0;
  i.call<"Take(ByRef v as Integer)">(&x);  // the address of a variable of another type
#elif WRONG_TYPE == 28
  i.set<"Ratio as Single">(0.5);  // a double for a Single property
#elif WRONG_TYPE == 29
  [[maybe_unused]] kit::Integer r = i.call<"Name as String">();  // the result is a String
#endif
}
