// The Counter plugin's tests, each in the simulated host of the plugin test
// kit: the plugin loaded as the host loads it, its members called by their
// declarations. COUNTER_PLUGIN is the plugin's path, which CMakeLists.txt
// defines. From the include to the end of the first test, the manual's first
// example (docs/testkit.md, "A first test"), as it stands there.
#include <xojo_plugin_testkit/gtest.h>
namespace kit = xojo_plugin_testkit;

TEST(Counter, AddsItsStep) {
  kit::Host host({.version = 2021.03});  // the IDE of host 2021r3
  host.load(COUNTER_PLUGIN);             // a pristine copy of it, started
  kit::Instance counter = host.create("Counter");
  counter.set<"Step as Integer">(3);
  counter.call<"Add">();
  EXPECT_EQ(counter.get<"Value as Integer">(), 3);
  counter.destroy();      // its destructor releases what it holds,
  EXPECT_NO_LEAKS(host);  // and nothing is left over
}

namespace {

class CounterPlugin : public testing::Test {
 protected:
  void SetUp() override {
    kit::FailOnMissing(host);  // a host service this host lacks fails the test, by name
    host.load(COUNTER_PLUGIN);
  }
  kit::Host host{{.version = 2021.03}};
};

TEST_F(CounterPlugin, RegistersItsClassModuleAndControl) {
  EXPECT_REGISTERED(host, "class", "Counter");
  EXPECT_REGISTERED(host, "module", "CounterMath");
  EXPECT_REGISTERED(host, "control", "CounterView");
}

TEST_F(CounterPlugin, DescribesItself) {
  kit::Instance counter = host.create("Counter");
  counter.set<"Step as Integer">(3);
  counter.call<"Add">();
  counter.call<"Add">();
  EXPECT_EQ(counter.call<"Describe as String">(), kit::String("Counter at 6"));
  counter.destroy();
  EXPECT_NO_LEAKS(host);
  EXPECT_NO_MISUSE(host);
}

TEST_F(CounterPlugin, RefusesANegativeStep) {
  kit::Instance counter = host.create("Counter");
  counter.set<"Step as Integer">(-1);
  EXPECT_RAISED(host, "OutOfBoundsException", "Step must not be negative");
  EXPECT_EQ(counter.get<"Step as Integer">(), 1);
}

TEST_F(CounterPlugin, MathHalvesAndDoubles) {
  kit::Module math = host.module("CounterMath");
  EXPECT_EQ(math.call<"Twice(x as Integer) as Integer">(-4), -8);
  EXPECT_DOUBLE_EQ(math.call<"Half(x as Double) as Double">(3.0), 1.5);
}

bool Clicked(kit::ControlHandle, kit::Integer x, kit::Integer) { return x > 50; }

// In a process of its own: a crash, at start-up or in the drawing, fails
// this test alone, naming the step. The plugin is loaded after the macro
// (a fixture's SetUp would run in the parent as well).
TEST(CounterView, DrawsAPlaceholderAndTellsTheUserOfClicks) {
  XOJO_TESTKIT_ISOLATED();
  kit::Host host;
  host.load(COUNTER_PLUGIN);
  kit::Control view = host.createControl("CounterView");
  kit::Drawing drawing = view.draw(120, 40);
  EXPECT_EQ(drawing.texts(), std::vector<std::string>{"CounterView"});
  view.on<"Clicked(x as Integer, y as Integer) as Boolean">(&Clicked);
  EXPECT_TRUE(view.mouseDown(60, 5));
  EXPECT_FALSE(view.mouseDown(10, 5));
}

}  // namespace
