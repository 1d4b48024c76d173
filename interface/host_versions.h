// The host versions at which what the plugin registers, or how it calls the
// host, changes: one constant per gate, with what that host version
// changed. A gate is passed when the host reports at least its version (the
// host reports a double such as 2021.03; 0.0 when it does not say, which
// passes no gate). Every comparison with a host version uses these names.
#pragma once

namespace nstext::host_version {

// TextArea and TextField take class extensions.
inline constexpr double kTextControlExtensions = 2009.05;
// Label takes class extensions.
inline constexpr double kLabelExtension = 2010.04;
// A member's ConsoleSafeRequest bit (0x40000) means ConsoleSafe; older hosts
// know neither and lose the bit.
inline constexpr double kConsoleSafeRequest = 2010.029;
// Plugin-interface version 10; REALBuildStringWithEncoding builds strings
// in any encoding, UTF-16 included.
inline constexpr double kInterface10 = 2012.0;
// Plugin-interface version 11; the host converts UTF-32 itself; class
// extensions are registered as generated extension modules.
inline constexpr double kInterface11 = 2013.0;
// Plugin-interface version 12.
inline constexpr double kInterface12 = 2013.03;
// Plugin-interface version 13.
inline constexpr double kInterface13 = 2013.04;
// RuntimeGraphicsStringWidth answers a Double.
inline constexpr double kDoubleStringWidth = 2007.02;
// The Double forms of the graphics calls: DrawLine, DrawString, TextSize,
// StringHeight, TextHeight, TextAscent.
inline constexpr double kDoubleGraphics = 2018.02;
// The graphics property FontSize.
inline constexpr double kFontSize = 2020.0;
// The flag bits 0x308 are read as declared (older hosts read them as
// ConsoleSafe); SearchField takes class extensions.
inline constexpr double kTargetFlags = 2020.02;
// The desktop controls and the Desktop text controls: the desktop variants
// of the plugin's controls and their extensions register.
inline constexpr double kDesktopControls = 2021.03;
// The newest host version the plugin knows: every gate above is passed.
inline constexpr double kNewest = kDesktopControls;
// Not a released host: from this version on a host would take class
// extensions again instead of extension modules.
inline constexpr double kClassExtensionsAgain = 3000.0;

}  // namespace nstext::host_version
