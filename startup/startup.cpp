// The start-up sequence: the plugin's one export and the order and version
// gates of every registration. The one place that knows every class,
// control and extension.
#include "startup/startup.h"

#include "classes/classes.h"
#include "controls/controls.h"
#include "core/log.h"
#include "core/platform.h"
#include "core/plugin.h"
#include "registry/registry.h"

namespace nstext {

void InitPluginIdentity(const char* name) {
  gpartname = name;
  ApplyDebugEnvironment();
  if (Debugging() && !REALinRuntime())
    LogError("Loading %s in Xojo %.2f and plugin SDK version %d...", gpartname, gHostVersion,
             gPluginInterfaceVersion);
  for (const char* c = name; c && *c; ++c)
    if (*c == ' ') TraceWith("Warning: plugin name containts space character", name);
}

void PluginStartup() {
  InitPluginIdentity(kPluginName);

  if (gHostVersion >= 2021.03) {
    CheckAndRegisterClassExtension(&gDesktopTextAreaExtension, gDebuggingProperty);
    CheckAndRegisterClassExtension(&gDesktopTextFieldExtension, gDebuggingProperty);
    CheckAndRegisterClassExtension(&gDesktopLabelExtension, gDebuggingProperty);
    CheckAndRegisterClassExtension(&gDesktopSearchFieldExtension, gDebuggingProperty);
  }
  if (gHostVersion >= 2009.05) {
    CheckAndRegisterClassExtension(&gTextAreaExtension, gDebuggingProperty);
    CheckAndRegisterClassExtension(&gTextFieldExtension, gDebuggingProperty);
  }
  if (gHostVersion >= 2010.04) CheckAndRegisterClassExtension(&gLabelExtension, gDebuggingProperty);
  if (gHostVersion >= 2020.02) CheckAndRegisterClassExtension(&gSearchFieldExtension, gDebuggingProperty);
  CheckAndRegisterClassExtension(&gStatictextExtension, gDebuggingProperty);

  CheckAndRegisterClass(&gNSTextQZV);
  CheckAndRegisterClass(&gNSTextFieldQZV);
  CheckAndRegisterClass(&gNSTextStorageQZV);
  CheckAndRegisterClass(&gNSTextViewQZV);
  CheckAndRegisterClass(&gNSSecureTextFieldQZV);
  CheckAndRegisterClass(&gNSSearchFieldQZV);
  CheckAndRegisterClass(&gNSLayoutManagerQZV);
  CheckAndRegisterClass(&gNSTextContainerQZV);
  CheckAndRegisterClass(&gNSTextFinderQZV);

  textview::InstallPlaceholderDrawing();
  searchfield::InstallPlaceholderDrawing();
  textfield::InstallPlaceholderDrawing();
  securefield::InstallPlaceholderDrawing();

  CheckAndRegisterControl(&gNSTextViewControlQZV);
  CheckAndRegisterControl(&gNSTextFieldControlQZV);
  CheckAndRegisterControl(&gNSSecureTextFieldControlQZV);
  CheckAndRegisterControl(&gNSSearchFieldControlQZV);
  if (gHostVersion >= 2021.03) {
    CheckAndRegisterControl(&gDesktopNSTextViewControlQZV);
    CheckAndRegisterControl(&gDesktopNSTextFieldControlQZV);
    CheckAndRegisterControl(&gDesktopNSSecureTextFieldControlQZV);
    CheckAndRegisterControl(&gDesktopNSSearchFieldControlQZV);
  }
}

}  // namespace nstext

NSTEXT_EXPORT void REALPluginMain(nstext::Resolver resolver) noexcept {
  using namespace nstext;
  AttachHost(resolver);
  if (!resolver) return;
  if (auto report = reinterpret_cast<void (*)(std::int32_t)>(resolver("RegisterPluginVersion")))
    report(gPluginInterfaceVersion);
  PluginStartup();
}
