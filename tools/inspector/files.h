// What is at a path, and making directories, by the system's own calls: the
// shipped inspector runs over C libraries as old as glibc 2.17, where the
// C++ library's file-system functions cannot tell a missing path from one
// that is there (the stat family loses its error there).
#pragma once

#include <string>

namespace inspector {

enum class PathKind { kMissing, kDirectory, kRegular, kOther };

// What `path` names, without opening it for reading (a FIFO, a device:
// kOther, and nothing waits); `problem` says why it cannot be told.
PathKind KindOf(const std::string& path, std::string* problem = nullptr);

// Makes the directory and any missing parents. False, with `problem` set,
// when it is not a directory afterwards.
bool MakeDirectories(const std::string& path, std::string& problem);

// A path in the temporary directory that no other call of this process or
// of another one answers: stem, process id and a count.
std::string ScratchPath(const std::string& stem);

}  // namespace inspector
