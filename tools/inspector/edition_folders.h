// The host's folder for each of its Windows and Linux build targets in a
// .xojo_plugin package ("<plugin>/Build Resources/<folder>/"), by system and
// machine. The package test holds these names to editions.txt, the
// project's one list of the editions.
#pragma once

namespace inspector {

struct EditionFolderRow {
  bool windows;
  const char* machine;  // as the file checks name it: "x86", "x86-64", "ARM", "AArch64"
  const char* folder;
};

// clang-format off
inline constexpr EditionFolderRow kEditionFolders[] = {
    {true,  "x86",     "Windows"},
    {true,  "x86-64",  "Windows x86-64"},
    {true,  "AArch64", "Windows arm64"},
    {false, "x86",     "Linux X86"},
    {false, "x86-64",  "Linux x86-64"},
    {false, "ARM",     "Linux ARM"},
    {false, "AArch64", "Linux arm64"},
};
// clang-format on

}  // namespace inspector
