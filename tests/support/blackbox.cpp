// The black-box suites' host over the simulated host behind the kit's: the
// one place they reach past the kit's interface.
#include "tests/support/blackbox.h"

#include <utility>

#include "hostsim/classes.h"
#include "hostsim/controls.h"
#include "hostsim/extensions.h"
#include "hostsim/host.h"
#include "hostsim/values.h"
#include "tests/support/nstext_profile.h"

namespace testsupport {

// Adapts the simulated host's types to the kit's public ones, for tests that need more than the
// kit offers. NSTextHost and NullInstance both go through Simulated(), which looks up the current
// host on each call instead of keeping a reference, so a kit host must be alive first. Values,
// registrations and handles are converted here, in small helpers or in place. The assertion stops
// the build if the header size published to the suites drifts from the simulated host's own.
static_assert(kObjectHeader == hostsim::kObjectHeader);

namespace {

// The simulated host behind the live kit host.
hostsim::Host& Simulated() { return hostsim::Host::current(); }

const char* KindOf(hostsim::Registration::Kind kind) {
  switch (kind) {
    case hostsim::Registration::kClass: return "class";
    case hostsim::Registration::kClassExtension: return "class extension";
    case hostsim::Registration::kControl: return "control";
    case hostsim::Registration::kModule: return "module";
  }
  // Reached only by a value outside the four kinds; with no default label above, a compiler can
  // warn when a kind is added.
  return "?";
}

// Each get_if matches only the exact type held, so a bool true stays a bool and does not turn into
// the integer 1. Colours get their own wrapper to stay distinct from integers, and whatever
// matches no branch becomes monostate.
kit::Value::Storage Public(const hostsim::PropertyValue& v) {
  if (auto s = std::get_if<std::string>(&v)) return kit::String(*s);
  if (auto i = std::get_if<std::int64_t>(&v)) return *i;
  if (auto b = std::get_if<bool>(&v)) return *b;
  if (auto c = std::get_if<hostsim::Colour>(&v)) return kit::Color{c->value};
  if (auto d = std::get_if<double>(&v)) return *d;
  return std::monostate{};
}

// Calls the control's redraw slot, as the host does, with this graphics
// object.
void Redraw(const kit::Control& control, nstext::REALobject graphics) {
  hostsim::Host& host = Simulated();
  const nstext::ControlDefinition* record = host.findControl(control.controlName());
  // A control with no record, no behaviour or an empty redraw slot is left undrawn without an
  // error, so the caller sees no failure.
  if (!record || !record->behaviour || !record->behaviour->redrawFunction) return;
  const auto instance = reinterpret_cast<nstext::REALcontrolInstance>(control.handle());
  host.run([&] { record->behaviour->redrawFunction(instance, graphics); });
}

}  // namespace

std::string Hex(const void* pointer) {
  return hostsim::hex(reinterpret_cast<std::uintptr_t>(pointer));
}
std::string Hex(std::uint64_t value) { return hostsim::hex(value); }

NSTextHost::NSTextHost(kit::HostOptions options) : kit::Host(std::move(options)) {
  // The base class is constructed by now, so these settings override whatever it chose for the
  // same options.
  hostsim::Options& o = Simulated().options();
  const hostsim::Options defaults;
  o.booleanNoise = defaults.booleanNoise;
  o.assignControlOffsets = false;
  o.trampolines = false;
  // Stored by address, so the profile must outlive the host.
  o.profile = &kNSTextProfile;
}

int NSTextHost::raisedCount() const { return Simulated().values().raisedCount(); }

kit::UInteger NSTextHost::eventKey(const std::string& controlName,
                                   const std::string& declaration) const {
  return Simulated().controls().eventKey(controlName, declaration);
}

void NSTextHost::onRegister(std::function<void(const kit::Registration&)> listener) {
  // The wrapper owns the listener, and converts each registration at the moment it is reported.
  Simulated().onRegister([listener = std::move(listener)](const hostsim::Registration& r) {
    listener({KindOf(r.kind), r.name, r.record});
  });
}

void NSTextHost::startWithNullResolver(const std::string& path) {
  hostsim::Host& host = Simulated();
  host.open(path);
  auto main = reinterpret_cast<hostsim::PluginMain>(host.symbol("REALPluginMain"));
  if (!main) throw kit::Error(path + ": has no REALPluginMain");
  // Calls the entry point directly with a null resolver, where startAgain leaves the call to
  // host.start.
  host.run([&] { main(nullptr); });
}

void NSTextHost::startAgain() {
  hostsim::Host& host = Simulated();
  // Opens nothing: the symbol comes from the plugin already loaded.
  auto main = reinterpret_cast<hostsim::PluginMain>(host.symbol("REALPluginMain"));
  if (!main) throw kit::Error("no plugin with a REALPluginMain is loaded");
  host.start(main);
}

void NSTextHost::becomeBuiltApplication() { Simulated().options().runtime = true; }

std::vector<std::map<std::string, kit::Value::Storage>> NSTextHost::strokeProperties(
    const kit::Control& control) {
  hostsim::Host& host = Simulated();
  // A new graphics object for each call keeps strokes of earlier redraws out of the result.
  nstext::REALobject graphics = host.controls().makeGraphics();
  Redraw(control, graphics);
  std::vector<std::map<std::string, kit::Value::Storage>> all;
  for (const hostsim::Stroke& stroke : host.controls().strokes(graphics)) {
    std::map<std::string, kit::Value::Storage> properties;
    for (const auto& [name, value] : stroke.properties) properties.emplace(name, Public(value));
    all.push_back(std::move(properties));
  }
  // Released only after the loop, which reads strokes looked up by this object; the returned maps
  // hold their own values.
  host.values().release(graphics);
  return all;
}

void NSTextHost::redrawWithoutGraphics(const kit::Control& control) { Redraw(control, nullptr); }

struct NullInstance::Slots {
  hostsim::Control control;
};

NullInstance::NullInstance(const std::string& controlName)
    : slots_(new Slots{Simulated().controls().nullInstance(controlName)}) {}
// Defaulted below the definition of Slots, so that destroying slots_ sees a complete type.
NullInstance::~NullInstance() = default;
bool NullInstance::mouseDown(std::int32_t x, std::int32_t y, std::int32_t modifiers) const {
  return slots_->control.mouseDown(x, y, modifiers);
}
void NullInstance::mouseDrag(std::int32_t x, std::int32_t y) const {
  slots_->control.mouseDrag(x, y);
}
void NullInstance::mouseUp(std::int32_t x, std::int32_t y) const { slots_->control.mouseUp(x, y); }
void NullInstance::enableMenuItems() const { slots_->control.enableMenuItems(); }
bool NullInstance::menuAction(const kit::Object& item) const {
  return slots_->control.menuAction(static_cast<nstext::REALobject>(item.handle()));
}
void NullInstance::scaleFactorChanged(double factor) const {
  slots_->control.scaleFactorChanged(factor);
}

ExtensionMember FindExtensionMember(const std::string& hostClass, const std::string& member,
                                    Access access) {
  const hostsim::ExtensionMember found = hostsim::findExtensionMember(
      Simulated(), hostClass, member,
      access == Access::kRead ? hostsim::Access::kRead : hostsim::Access::kAssign);
  // A member that is not found gives a value-initialized result, not an exception, so callers must
  // check it.
  if (!found) return {};
  return {reinterpret_cast<const void*>(found.function), found.owner};
}

}  // namespace testsupport
