/*
 * Frames lists of byte strings for a descriptor and takes them apart again. The writing side has
 * one descriptor for the whole process; both senders look at it first, so nothing is written
 * before Open. Send builds the bytes in memory and writes them under a lock, while SendInHandler
 * lays out the same format on the stack. DecodeMessages works on a buffer that its caller keeps
 * and adds to between calls.
 */
#include "tools/inspector/channel.h"

#include <cerrno>
#include <mutex>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace inspector {

namespace {

void PutLength(std::string& out, std::size_t n) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
}

std::uint32_t GetLength(const std::string& in, std::size_t at) {
  std::uint32_t n = 0;
  // Read as unsigned, since a negative char would spread its sign over n. The bytes 2C 01 00 00
  // give 300.
  for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(in[at + i]);
  return n;
}

std::intptr_t gDescriptor = -1;
std::mutex gSending;

}  // namespace

std::string EncodeMessage(const Message& message) {
  std::string body;
  for (const std::string& field : message) {
    PutLength(body, field.size());
    body += field;
  }
  std::string out;
  // The message {"ab"} has a body of 4 + 2 = 6 bytes and takes 10 in all.
  PutLength(out, body.size());
  return out + body;
}

bool DecodeMessages(std::string& buffer, std::vector<Message>& out) {
  std::size_t at = 0;
  bool good = true;
  while (buffer.size() - at >= 4) {
    const std::uint32_t length = GetLength(buffer, at);
    if (length > kMostMessageBytes) {
      good = false;
      break;
    }
    if (buffer.size() - at - 4 < length) break;  // not whole yet
    Message message;
    std::size_t field = at + 4;
    const std::size_t end = field + length;
    while (field < end) {
      // Compared by subtraction, so that a huge field length cannot overflow a sum.
      if (end - field < 4 || end - field - 4 < GetLength(buffer, field)) {
        good = false;
        break;
      }
      const std::uint32_t n = GetLength(buffer, field);
      message.push_back(buffer.substr(field + 4, n));
      field += 4 + n;
    }
    if (!good) break;
    out.push_back(std::move(message));
    at = end;
  }
  // Behind a malformed message no next start can be found, so everything goes; otherwise an
  // unfinished message stays for the next call.
  buffer.erase(0, good ? at : buffer.size());
  return good;
}

void Channel::Open(std::intptr_t descriptor) { gDescriptor = descriptor; }

bool Channel::IsOpen() { return gDescriptor != -1; }

void Channel::Send(const Message& message) {
  if (gDescriptor == -1) return;
  const std::string bytes = EncodeMessage(message);
  // A message may take several writes; the lock keeps two threads' pieces apart.
  std::lock_guard<std::mutex> lock(gSending);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
#if defined(_WIN32)
    DWORD wrote = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(gDescriptor), bytes.data() + sent,
                   static_cast<DWORD>(bytes.size() - sent), &wrote, nullptr))
      return;
    sent += wrote;
#else
    const ssize_t wrote =
        ::write(static_cast<int>(gDescriptor), bytes.data() + sent, bytes.size() - sent);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    sent += static_cast<std::size_t>(wrote);
#endif
  }
}

void Channel::SendInHandler(const char* first, const char* second) {
  if (gDescriptor == -1) return;
  // 412 bytes: the message length and two fields at their longest.
  char buffer[4 + 2 * (4 + 200)];
  std::uint32_t at = 4;
  for (const char* field : {first, second}) {
    std::uint32_t n = 0;
    while (field && field[n] && n < 200) ++n;
    for (int i = 0; i < 4; ++i) buffer[at + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    for (std::uint32_t i = 0; i < n; ++i) buffer[at + 4 + i] = field[i];
    at += 4 + n;
  }
  const std::uint32_t length = at - 4;
  for (int i = 0; i < 4; ++i) buffer[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
#if defined(_WIN32)
  DWORD wrote = 0;
  WriteFile(reinterpret_cast<HANDLE>(gDescriptor), buffer, at, &wrote, nullptr);
#else
  ssize_t ignored = ::write(static_cast<int>(gDescriptor), buffer, at);
  (void)ignored;
#endif
}

}  // namespace inspector
