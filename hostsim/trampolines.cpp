#include "hostsim/trampolines.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "hostsim/controls.h"
#include "hostsim/host.h"
#include "interface/entry_points.h"
#include "interface/records.h"

namespace hostsim {

namespace {

// What a trampoline answers while its entry point is missing. The host's
// Booleans are ints, and a missing setter or REALinRuntime answers false
// (with the host's noise above the low byte).
template <class R>
R Missing(Host& host) {
  if constexpr (std::is_void_v<R>)
    return;
  else if constexpr (std::is_same_v<R, nstext::HostBoolean>)
    return BooleanAnswer(host.options(), false);
  else
    return R{};
}

// The name the trampoline of E forwards to: its own, but for the two forms
// of RuntimeGraphicsDrawString, which the host keeps under names of their own.
template <class E>
const char* TargetOf() {
  if constexpr (std::is_same_v<E, entry::RuntimeGraphicsDrawStringInteger>)
    return kDrawStringIntegerForm;
  else if constexpr (std::is_same_v<E, entry::RuntimeGraphicsDrawStringDouble>)
    return kDrawStringDoubleForm;
  else
    return E::kName;
}

// One trampoline per entry point of the interface's table, with exactly its
// signature.
template <class E, class Signature = typename E::Signature>
struct Trampoline;

template <class E, class R, class... A>
struct Trampoline<E, R(A...)> {
  static R call(A... args) {
    CodeScope inHost(false, E::kName);  // a crash from here on is the host's
    Host& host = Host::current();
    void* target = host.presentNow(E::kName) ? host.entry(TargetOf<E>()) : nullptr;
    if (!target) return Missing<R>(host);
    return reinterpret_cast<R (*)(A...)>(target)(args...);
  }
};

template <class E>
void* AddressOf() {
  return reinterpret_cast<void*>(&Trampoline<E>::call);
}

struct Row {
  const char* name;
  void* address;
};

// Every entry point of the interface but the two forms that share a name.
// (An array's initializer, not a fold: the table is longer than some
// compilers let a fold expression be.)
template <class... E>
std::vector<Row> RowsOf(nstext::EntryPointList<E...>) {
  const Row all[] = {Row{E::kName, AddressOf<E>()}...};
  std::vector<Row> rows;
  for (const Row& row : all)
    if (std::strcmp(row.name, entry::RuntimeGraphicsDrawStringInteger::kName) != 0)
      rows.push_back(row);
  return rows;
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = RowsOf(nstext::AllEntryPoints{});
  return rows;
}

}  // namespace

void* TrampolineFor(const std::string& name, double version) {
  if (name == entry::RuntimeGraphicsDrawStringInteger::kName)
    return version < nstext::host_version::kDoubleGraphics
               ? AddressOf<entry::RuntimeGraphicsDrawStringInteger>()
               : AddressOf<entry::RuntimeGraphicsDrawStringDouble>();
  for (const Row& row : Rows())
    if (name == row.name) return row.address;
  return nullptr;
}

}  // namespace hostsim
