// The host's entry points (interface/entry_points.h), one cached wrapper
// each, named like the entry point. A wrapper resolves its entry point on
// first use and keeps the address; a failed lookup is not remembered. When
// the host lacks the entry point the wrapper answers its neutral result
// (null, false or nothing). Records and callbacks reach the host only
// through these wrappers.
#pragma once

#include <cstdint>
#include <type_traits>

#include "interface/entry_points.h"
#include "interface/records.h"
#include "interface/types.h"

namespace nstext {

// One wrapper per entry point that the table marks WRAPPED, with the
// entry point's name and parameters; a host Boolean answers bool.
template <class R>
using PluginAnswer = std::conditional_t<std::is_same_v<R, HostBoolean>, bool, R>;
#define NSTEXT_DECLARE_WRAPPED(id, result, parameters) PluginAnswer<result> id parameters;
#define NSTEXT_DECLARE_CACHED(id, result, parameters)
#define NSTEXT_DECLARE_STARTUP(id, result, parameters)
#define NSTEXT_DECLARE_NONE(id, result, parameters)
#define NSTEXT_DECLARE_WRAPPER(id, name, group, since, result, parameters, arguments, use, model, \
                               absent, fallback)                                                  \
  NSTEXT_DECLARE_##use(id, result, parameters)
NSTEXT_HOST_ENTRY_POINTS(NSTEXT_DECLARE_WRAPPER)
#undef NSTEXT_DECLARE_WRAPPER
#undef NSTEXT_DECLARE_WRAPPED
#undef NSTEXT_DECLARE_CACHED
#undef NSTEXT_DECLARE_STARTUP
#undef NSTEXT_DECLARE_NONE

// The wrappers written by hand. x, y and width pass as the host's Integers
// before host 2018.02 and as doubles from it.
void RuntimeGraphicsDrawString(REALobject graphics, REALstring text, HostInteger x, HostInteger y,
                               HostInteger width);
// The user's handler of `event` for this instance, or null.
void* GetEventInstance(REALcontrolInstance instance, const EventEntry* event);

// Block memory: a fixed, zero-filled block; null for n <= 0, for a size the
// target cannot address, or on failure.
void* BlockAlloc(std::int64_t size);
void BlockFree(void* block);

// Holds a block and frees it on every way out of its scope.
class BlockHolder {
 public:
  explicit BlockHolder(void* block) : block_(block) {}
  ~BlockHolder() { release(); }
  BlockHolder(const BlockHolder&) = delete;
  BlockHolder& operator=(const BlockHolder&) = delete;
  void* get() const { return block_; }
  void release() {
    if (block_) BlockFree(block_);
    block_ = nullptr;
  }

 private:
  void* block_;
};

}  // namespace nstext
