// The report channel: how the inspector's child process tells the parent
// what it learnt, on a descriptor of its own (never the plugin's standard
// output), one framed message at a time, each written whole as it happens,
// so that a crash loses nothing sent before it.
//
// A message is a list of fields of any bytes. On the wire: its length (4
// bytes, little-endian), then each field as its length (4 bytes) and its
// bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace inspector {

using Message = std::vector<std::string>;

// A message longer than this is refused by the reader (the child's output
// is not trusted to be ours).
inline constexpr std::uint32_t kMostMessageBytes = 64u << 20;

std::string EncodeMessage(const Message& message);

// Takes every whole message off the front of `buffer` into `out`. False
// when the buffer holds a malformed one (a length beyond the limit, fields
// that overrun their message); the messages before it are kept.
bool DecodeMessages(std::string& buffer, std::vector<Message>& out);

// The child's end of the channel: a descriptor (a HANDLE on Windows)
// inherited from the parent. Send writes the whole message or nothing more
// (a parent that is gone is no error of the child's).
class Channel {
 public:
  static void Open(std::intptr_t descriptor);
  static bool IsOpen();
  static void Send(const Message& message);
  // The same for a message of short texts (each cut at 200 bytes), without
  // allocating or locking: for a signal handler.
  static void SendInHandler(const char* first, const char* second);
};

}  // namespace inspector
