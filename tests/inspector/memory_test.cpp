// Reading memory that may not be there.
#include "tools/inspector/memory.h"

#include <gtest/gtest.h>

#include <cstring>

#if !defined(_WIN32)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace inspector {
namespace {

TEST(Peek, ReadsWhatIsThereAndNothingElse) {
  const char source[] = "bytes";
  char out[6] = {};
  EXPECT_TRUE(Peek(source, out, sizeof out));
  EXPECT_STREQ(out, "bytes");
  EXPECT_FALSE(Peek(nullptr, out, 1));
  EXPECT_FALSE(Peek(reinterpret_cast<const void*>(std::uintptr_t{16}), out, 1));
  EXPECT_FALSE(PeekText(nullptr).text.has_value());
  EXPECT_EQ(PeekText("a text").text, "a text");
}

#if !defined(_WIN32)
TEST(Peek, ATextEndingAtTheEdgeOfWhatIsMapped) {
  const long page = sysconf(_SC_PAGESIZE);
  // Both pages are mapped first and the second then given back, so the address after the first is
  // known to be unmapped.
  auto* two = static_cast<char*>(
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(two, MAP_FAILED);
  ASSERT_EQ(munmap(two + page, page), 0);  // the second page is gone
  std::memset(two, 'a', page);
  two[page - 1] = '\0';
  // Four bytes before the edge leave "aaa" and its terminator. Reading ahead in blocks must not
  // turn the missing page into a failure.
  EXPECT_EQ(PeekText(two + page - 4).text, "aaa");
  two[page - 1] = 'a';  // no terminator before the edge
  // Without a terminator the text is marked unreadable, yet the four bytes that were there are
  // kept.
  const PeekedText cut = PeekText(two + page - 4);
  EXPECT_FALSE(cut.readable);
  EXPECT_EQ(cut.text, "aaaa");
  char out[8];
  // Four of the eight bytes exist, but Peek succeeds only for the whole range.
  EXPECT_FALSE(Peek(two + page - 4, out, 8));
  munmap(two, page);
}
#endif

}  // namespace
}  // namespace inspector
