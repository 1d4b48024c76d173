// The start-up sequence: the plugin's one export and the order and version
// gates of every registration. The one place that knows every class,
// control and extension.
#include "startup/startup.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

#include "classes/classes.h"
#include "controls/controls.h"
#include "core/log.h"
#include "core/platform.h"
#include "core/plugin.h"
#include "interface/host_versions.h"
#include "registry/registry.h"

namespace nstext {

// The name is stored before anything prints it, and the environment is applied before
// `Debugging()` is asked, so the switch already holds for the lines below. The space scan warns
// once per space: "a b c" gives two warnings, "abc" none.
void InitPluginIdentity(const char* name) {
  gpartname = name;
  ApplyDebugEnvironment();
  // `Debugging()` stands first in the condition, so with the trace off `REALinRuntime` is not
  // called.
  if (Debugging() && !REALinRuntime())
    LogError("Loading %s in Xojo %.2f and plugin SDK version %d...", gpartname, gHostVersion,
             gPluginInterfaceVersion);
  // The test of `c` lets a null name skip the scan, and the test of `*c` ends it at the
  // terminator.
  for (const char* c = name; c && *c; ++c)
    if (*c == ' ') TraceWith(AsUsersSawIt("Warning: plugin name containts space character"), name);
}

namespace {

// A marker rather than a version. `Takes` compares it exactly, which works because steps store
// this very constant and nothing computes it.
constexpr double kAnyHost = 0.0;
constexpr double kEveryLaterHost = std::numeric_limits<double>::infinity();

// One step of the start-up: what it registers (or installs) and the host
// versions that take it, from `from` (kAnyHost: every host) up to, not
// including, `until`.
struct Step {
  // Decides which of the three pointers `Run` reads. A row sets the one that belongs to its kind
  // and the others stay null, so a kind that does not match its pointer would hand null on.
  enum Kind : std::uint8_t { kClassExtension, kClass, kDrawing, kControl } kind;
  ClassDefinition* classRecord = nullptr;      // kClassExtension, kClass
  ControlDefinition* controlRecord = nullptr;  // kControl
  void (*install)() = nullptr;                 // kDrawing
  double from = kAnyHost;
  // No row of the table sets an end, so a step once taken is taken by later hosts too.
  double until = kEveryLaterHost;
};

using namespace host_version;

// clang-format off
constexpr Step kSteps[] = {
    {.kind = Step::kClassExtension, .classRecord   = &gDesktopTextAreaExtension,   .from = kDesktopControls},
    {.kind = Step::kClassExtension, .classRecord   = &gDesktopTextFieldExtension,  .from = kDesktopControls},
    {.kind = Step::kClassExtension, .classRecord   = &gDesktopLabelExtension,      .from = kDesktopControls},
    {.kind = Step::kClassExtension, .classRecord   = &gDesktopSearchFieldExtension, .from = kDesktopControls},
    {.kind = Step::kClassExtension, .classRecord   = &gTextAreaExtension,          .from = kTextControlExtensions},
    {.kind = Step::kClassExtension, .classRecord   = &gTextFieldExtension,         .from = kTextControlExtensions},
    {.kind = Step::kClassExtension, .classRecord   = &gLabelExtension,             .from = kLabelExtension},
    {.kind = Step::kClassExtension, .classRecord   = &gSearchFieldExtension,       .from = kTargetFlags},
    {.kind = Step::kClassExtension, .classRecord   = &gStatictextExtension},
    {.kind = Step::kClass,          .classRecord   = &gNSTextQZV},
    {.kind = Step::kClass,          .classRecord   = &gNSTextFieldQZV},
    {.kind = Step::kClass,          .classRecord   = &gNSTextStorageQZV},
    {.kind = Step::kClass,          .classRecord   = &gNSTextViewQZV},
    {.kind = Step::kClass,          .classRecord   = &gNSSecureTextFieldQZV},
    {.kind = Step::kClass,          .classRecord   = &gNSSearchFieldQZV},
    {.kind = Step::kClass,          .classRecord   = &gNSLayoutManagerQZV},
    {.kind = Step::kClass,          .classRecord   = &gNSTextContainerQZV},
    {.kind = Step::kClass,          .classRecord   = &gNSTextFinderQZV},
    {.kind = Step::kDrawing,        .install       = textview::InstallPlaceholderDrawing},
    {.kind = Step::kDrawing,        .install       = searchfield::InstallPlaceholderDrawing},
    {.kind = Step::kDrawing,        .install       = textfield::InstallPlaceholderDrawing},
    {.kind = Step::kDrawing,        .install       = securefield::InstallPlaceholderDrawing},
    {.kind = Step::kControl,        .controlRecord = &gNSTextViewControlQZV},
    {.kind = Step::kControl,        .controlRecord = &gNSTextFieldControlQZV},
    {.kind = Step::kControl,        .controlRecord = &gNSSecureTextFieldControlQZV},
    {.kind = Step::kControl,        .controlRecord = &gNSSearchFieldControlQZV},
    {.kind = Step::kControl,        .controlRecord = &gDesktopNSTextViewControlQZV,        .from = kDesktopControls},
    {.kind = Step::kControl,        .controlRecord = &gDesktopNSTextFieldControlQZV,       .from = kDesktopControls},
    {.kind = Step::kControl,        .controlRecord = &gDesktopNSSecureTextFieldControlQZV, .from = kDesktopControls},
    {.kind = Step::kControl,        .controlRecord = &gDesktopNSSearchFieldControlQZV,     .from = kDesktopControls},
};
// clang-format on

// Whether the running host takes the step. A host that reports no version
// (0.0, or one that compares with nothing) takes only the ungated steps.
constexpr bool Takes(const Step& step, double version) {
  // Written as a negated `>=` because a NaN version compares false with everything: `!(NaN >=
  // 2021.03)` refuses the step, while `NaN < 2021.03` would let it through. A version of 0.0 is
  // refused by any positive gate in the same way.
  if (step.from != kAnyHost && !(version >= step.from)) return false;
  // The marker is tested before the comparison, so an open-ended step without a lower gate is
  // accepted even for NaN, where `version < until` would be false.
  return step.until == kEveryLaterHost || version < step.until;
}

// Step I of the table, expanded where it runs.
template <std::size_t I>
void Run(double version) {
  // Binding the row as a constant lets `if constexpr` below read its kind.
  constexpr const Step& step = kSteps[I];
  // The gate is a run-time test, since the host version is known only once the plugin is loaded.
  if (!Takes(step, version)) return;
  // Each instantiation keeps just the call for its own kind; the kind needs no test at run time.
  if constexpr (step.kind == Step::kClassExtension)
    CheckAndRegisterClassExtension(step.classRecord, gDebuggingProperty);
  else if constexpr (step.kind == Step::kClass)
    CheckAndRegisterClass(step.classRecord);
  else if constexpr (step.kind == Step::kDrawing)
    step.install();
  else
    CheckAndRegisterControl(step.controlRecord);
}

}  // namespace

void PluginStartup() {
  InitPluginIdentity(kPluginName);
  [&]<std::size_t... I>(std::index_sequence<I...>) { (Run<I>(gHostVersion), ...); }
  (std::make_index_sequence<std::size(kSteps)>{});
}

}  // namespace nstext

namespace {
// Whether the start-up sequence has run in this image.
bool gStartedUp = false;
}  // namespace

// A host that opens the same file twice gets the same image, already started:
// it holds every record of the first start-up and writes into them, so the
// second call registers nothing and changes no record (a second pass would
// register every record twice and rewrite records the host holds). With the
// switch on it says so in one line.
NSTEXT_EXPORT void REALPluginMain(nstext::Resolver resolver) noexcept {
  using namespace nstext;
  if (gStartedUp) {
    Debug(Trace,
          "REALPluginMain called again: everything is registered already; nothing is registered "
          "again");
    return;
  }
  AttachHost(resolver);
  if (!resolver) return;
  using Report = entry::RegisterPluginVersion;
  if (auto report = reinterpret_cast<Report::Signature*>(resolver(Report::kName)))
    report(gPluginInterfaceVersion);
  gStartedUp = true;
  PluginStartup();
}
