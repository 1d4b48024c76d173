// The host's preemptive threads: eight threads call every callback of the
// nine classes and of the host-control extensions at once, while another
// thread switches Debugging on and off and the host supplies two entry points
// only after the calls have begun. Built with ThreadSanitizer this shows any
// data race; in every build each debug line must arrive whole.
//
// The simulated host is not made for threads, so the test brings its own
// small host: entry points that count their calls and answer fixed values,
// and a resolver whose table the test changes only through atomics. Members
// are called by their declarations through hostsim's dynamic call, which
// touches no host state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <latch>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "classes/classes.h"
#include "controls/controls.h"
#include "core/host.h"
#include "core/log.h"
#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/classes.h"
#include "hostsim/host.h"

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define NSTEXT_SANITIZER_REPORTS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define NSTEXT_SANITIZER_REPORTS 1
#endif
#endif
#if defined(NSTEXT_SANITIZER_REPORTS)
#include <sanitizer/common_interface_defs.h>
#endif

using hostsim::Declaration;
using hostsim::Parameter;
using hostsim::Passing;
using hostsim::Value;
using nstext::ClassDefinition;
using nstext::REALobject;
using nstext::REALstring;

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 200;

// --- a host that takes calls from any thread ---------------------------------

// Stand-ins for what the host hands out; the plugin only passes them back.
alignas(8) unsigned char sObject[64];
alignas(8) unsigned char sString[64];
alignas(8) unsigned char sArray[64];
REALobject Object() { return reinterpret_cast<REALobject>(sObject); }
REALstring String() { return reinterpret_cast<REALstring>(sString); }

std::atomic<int> sRaised{0};
std::atomic<int> sBuilt{0};

double GetVersion() { return 2021.03; }
REALobject NewInstance(const char*) { return Object(); }
int SetString(REALobject, const char*, REALstring) { return 1; }
int SetInteger(REALobject, const char*, std::int64_t) { return 1; }
void Raise(REALobject) { sRaised.fetch_add(1, std::memory_order_relaxed); }
void Unlock(void*) {}
REALstring BuildWithEncoding(const void*, std::int32_t, std::uint32_t) {
  sBuilt.fetch_add(1, std::memory_order_relaxed);
  return String();
}
REALobject CreateArray(std::int32_t, std::int64_t) { return reinterpret_cast<REALobject>(sArray); }
int InRuntime() { return 1; }

struct Entry {
  const char* name;
  void* function;
  bool late;                    // missing until the host adds it
  std::atomic<int> lookups{0};  // answered with the address
  std::atomic<int> misses{0};   // asked while missing
};

Entry sEntries[] = {
    {"REALGetRBVersion", reinterpret_cast<void*>(&GetVersion), false},
    {"PluginNewInstance", reinterpret_cast<void*>(&NewInstance), false},
    {"REALSetPropValueString", reinterpret_cast<void*>(&SetString), false},
    {"REALSetPropValueInteger", reinterpret_cast<void*>(&SetInteger), false},
    {"RuntimeRaiseException", reinterpret_cast<void*>(&Raise), true},
    {"REALBuildStringWithEncoding", reinterpret_cast<void*>(&BuildWithEncoding), true},
    {"REALUnlockObject", reinterpret_cast<void*>(&Unlock), false},
    {"REALUnlockString", reinterpret_cast<void*>(&Unlock), false},
    {"RuntimeArrayCreateSingleDimBoundedArray", reinterpret_cast<void*>(&CreateArray), false},
    {"REALinRuntime", reinterpret_cast<void*>(&InRuntime), false},
};

std::atomic<bool> sLateAdded{false};

void* Resolve(const char* name) {
  for (Entry& e : sEntries) {
    if (std::strcmp(e.name, name) != 0) continue;
    if (e.late && !sLateAdded.load(std::memory_order_acquire)) {
      e.misses.fetch_add(1, std::memory_order_relaxed);
      return nullptr;
    }
    e.lookups.fetch_add(1, std::memory_order_relaxed);
    return e.function;
  }
  return nullptr;
}

void ResetHost(bool lateAdded) {
  sLateAdded.store(lateAdded);
  for (Entry& e : sEntries) {
    e.lookups.store(0);
    e.misses.store(0);
  }
  sRaised.store(0);
  sBuilt.store(0);
}

// --- the debug channel, captured into a file ---------------------------------

// Standard error goes to a file (appending, so concurrent writes never
// overwrite each other) while the scope lives; sanitizer reports still reach
// the real standard error.
class CapturedLines {
 public:
  CapturedLines() : path_(hostsim::UniqueTempPath("nstext-threads", ".log")) {
    saved_ = dup(STDERR_FILENO);
#if defined(NSTEXT_SANITIZER_REPORTS)
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(saved_)));
#endif
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  ~CapturedLines() {
    stop();
    std::remove(path_.c_str());
  }
  // Restores standard error and answers the text written meanwhile.
  std::string stop() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
#if defined(NSTEXT_SANITIZER_REPORTS)
      __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(STDERR_FILENO)));
#endif
      close(saved_);
      saved_ = -1;
      std::ifstream in(path_, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      text_ = text.str();
    }
    return text_;
  }

 private:
  std::string path_;
  int saved_ = -1;
  std::string text_;
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// --- one thread's walk over every callback -------------------------------------

// A callback with its arguments, the instance first where it takes one.
struct Call {
  nstext::Callback function;
  Passing result;
  std::vector<Value> arguments;
};

const ClassDefinition* const kRecords[] = {
    &nstext::gNSTextQZV,
    &nstext::gNSTextFieldQZV,
    &nstext::gNSTextStorageQZV,
    &nstext::gNSTextViewQZV,
    &nstext::gNSSecureTextFieldQZV,
    &nstext::gNSSearchFieldQZV,
    &nstext::gNSLayoutManagerQZV,
    &nstext::gNSTextContainerQZV,
    &nstext::gNSTextFinderQZV,
    &nstext::gDesktopTextAreaExtension,
    &nstext::gDesktopTextFieldExtension,
    &nstext::gDesktopLabelExtension,
    &nstext::gDesktopSearchFieldExtension,
    &nstext::gTextAreaExtension,
    &nstext::gTextFieldExtension,
    &nstext::gLabelExtension,
    &nstext::gSearchFieldExtension,
    &nstext::gStatictextExtension,
};

// Every call of one thread, with its own instances and byref variables, so
// that the threads share only the plugin's state and the host's stand-ins.
// Byref variables hold 0 (nil for objects), so no call releases anything.
class Walk {
 public:
  Walk() {
    for (const ClassDefinition* c : kRecords) {
      instances_.emplace_back(256 / 8, 0);  // host header and instance data, zero
      Value self = Value::Address(instances_.back().data());
      add(c->constructor, Passing::kNone, {self});
      add(c->destructor, Passing::kNone, {self});
      for (std::uint64_t i = 0; i < c->methodCount; ++i) {
        const nstext::MethodEntry& m = c->methods[i];
        Declaration d = hostsim::ParseDeclaration(m.declaration);
        std::vector<Value> arguments{self};
        for (const Parameter& p : d.parameters) arguments.push_back(sample(p));
        add(m.function, hostsim::ResultPassingOf(d), arguments);
        arguments.push_back(sample({.type = d.resultType, .array = d.resultArray}));
        add(m.setterFunction, Passing::kNone, arguments);
      }
      for (std::uint64_t i = 0; i < c->propertyCount; ++i) {
        const nstext::PropertyEntry& p = c->properties[i];
        if (nstext::isDirectAccess(p.getter)) continue;  // the host reads those itself
        Declaration d{p.name, {}, p.type, false};
        add(p.getter, hostsim::ResultPassingOf(d), {self});
        add(p.setter, Passing::kNone, {self, sample({.type = p.type})});
      }
      // Shared properties take no instance; Debugging is only read here.
      for (std::uint64_t i = 0; i < c->sharedPropertyCount; ++i) {
        const nstext::PropertyEntry& p = c->sharedProperties[i];
        add(p.getter, hostsim::ResultPassingOf(Declaration{p.name, {}, p.type, false}), {});
      }
    }
  }

  void run() const {
    for (const Call& call : calls_) hostsim::Invoke(call.function, call.result, call.arguments);
  }

 private:
  void add(nstext::Callback function, Passing result, std::vector<Value> arguments) {
    if (function && !nstext::isDirectAccess(function))
      calls_.push_back({function, result, std::move(arguments)});
  }

  Value sample(const Parameter& p) {
    if (p.byref) {
      byrefs_.push_back(0);
      return Value::Address(&byrefs_.back());
    }
    switch (hostsim::KindOf(p.type, p.array)) {
      case hostsim::ValueKind::kString: return Value::Address(String());
      case hostsim::ValueKind::kObject:
        return p.array ? Value::Address(sArray) : Value::Address(Object());
      default: return hostsim::SampleOf(hostsim::PassingOf(p));
    }
  }

  std::deque<std::vector<std::uint64_t>> instances_;  // addresses stay put
  std::deque<std::uint64_t> byrefs_;
  std::vector<Call> calls_;
};

const nstext::PropertyEntry& DebuggingProperty() {
  const ClassDefinition& c = nstext::gNSTextQZV;
  for (std::uint64_t i = 0; i < c.sharedPropertyCount; ++i)
    if (std::strcmp(c.sharedProperties[i].name, "Debugging") == 0) return c.sharedProperties[i];
  throw std::logic_error("NSTextQZV has no shared property Debugging");
}

// Sets the switch as user code does, through the shared property's setter.
void SetDebuggingProperty(bool on) {
  hostsim::Invoke(DebuggingProperty().setter, Passing::kNone, {Value::Boolean(on)});
}

TEST(Threads, CallbacksRaceTheSwitchAndALateEntryPointAndEveryLineArrivesWhole) {
  std::vector<Walk> walks(kThreads);

  // The lines a thread's walk writes with the switch on, without and with
  // the late entry points: the only lines the racing walks may write.
  std::set<std::string> expected;
  for (bool lateAdded : {false, true}) {
    ResetHost(lateAdded);
    nstext::ResetEntryPointCache();
    nstext::AttachHost(&Resolve);
    CapturedLines captured;
    SetDebuggingProperty(true);
    for (const Walk& walk : walks) walk.run();
    SetDebuggingProperty(false);
    for (std::string& line : SplitLines(captured.stop())) expected.insert(std::move(line));
  }
  // Some of them, from a class callback and from an extension's.
  for (const char* line : {"QZV Debug: toggleBold ende", "QZV Debug: NSLayoutManagerConstructor",
                           "QZV Debug: GetSearchFieldNSSearchFieldQZV"})
    ASSERT_EQ(expected.count(line), 1u) << line;

  ResetHost(false);
  nstext::ResetEntryPointCache();
  nstext::AttachHost(&Resolve);
  std::atomic<int> roundsDone{0};
  std::atomic<bool> walking{true};
  int raisedBeforeAdded = -1;
  CapturedLines captured;
  {
    std::latch start(kThreads + 1);
    std::vector<std::thread> threads;
    for (const Walk& walk : walks)
      threads.emplace_back([&walk, &start, &roundsDone] {
        start.arrive_and_wait();
        for (int round = 0; round < kRounds; ++round) {
          // Half way, wait for the host to add its late entry points: on a
          // busy machine the toggler may not have run yet.
          if (round == kRounds / 2)
            while (!sLateAdded.load(std::memory_order_acquire)) std::this_thread::yield();
          walk.run();
          roundsDone.fetch_add(1, std::memory_order_relaxed);
        }
      });
    std::thread toggler([&] {
      start.arrive_and_wait();
      bool on = false;
      while (walking.load(std::memory_order_relaxed)) {
        on = !on;
        SetDebuggingProperty(on);
        // The host adds its two entry points once a quarter of the work is done.
        if (!sLateAdded.load() && roundsDone.load() >= kThreads * kRounds / 4) {
          raisedBeforeAdded = sRaised.load();
          sLateAdded.store(true, std::memory_order_release);
        }
        std::this_thread::yield();
      }
      SetDebuggingProperty(false);
    });
    for (std::thread& t : threads) t.join();
    walking.store(false);
    toggler.join();
  }
  const std::string text = captured.stop();

  const std::vector<std::string> lines = SplitLines(text);
  ASSERT_FALSE(lines.empty()) << "no line while the switch was on";
  EXPECT_EQ(text.back(), '\n') << "the last line is cut";
  int unexpected = 0;
  for (const std::string& line : lines)
    if (!expected.count(line) && ++unexpected <= 5)
      ADD_FAILURE() << "torn or unknown line: " << line;
  EXPECT_EQ(unexpected, 0);

  // Nothing was raised while the host lacked RuntimeRaiseException; once it
  // offered it, raises arrived. Each thread resolved each entry point at
  // most once: a thread that found one keeps it.
  EXPECT_EQ(raisedBeforeAdded, 0);
  EXPECT_GT(sRaised.load(), 0);
  EXPECT_GT(sBuilt.load(), 0);
  for (const Entry& e : sEntries) {
    SCOPED_TRACE(e.name);
    EXPECT_LE(e.lookups.load(), kThreads);
    if (e.late) {
      EXPECT_GT(e.misses.load(), 0);
    }
  }
  EXPECT_FALSE(nstext::Debugging());
}

// Controls of one family created on several threads at once: the
// initializers pair the classic and desktop forSystemUse as the host left
// them (one record at 0, as every host before 2021.03 leaves the desktop
// one), and the pair ends with the host's value in both.
TEST(Threads, ControlsCreatedOnManyThreadsPairForSystemUseWithoutARace) {
  struct Pair {
    nstext::ControlDefinition& classic;
    nstext::ControlDefinition& desktop;
  };
  const Pair families[] = {
      {nstext::gNSTextViewControlQZV, nstext::gDesktopNSTextViewControlQZV},
      {nstext::gNSTextFieldControlQZV, nstext::gDesktopNSTextFieldControlQZV},
      {nstext::gNSSecureTextFieldControlQZV, nstext::gDesktopNSSecureTextFieldControlQZV},
      {nstext::gNSSearchFieldControlQZV, nstext::gDesktopNSSearchFieldControlQZV},
  };
  struct Start {
    nstext::HostWord classic, desktop, both;
  };
  for (const Start start : {Start{7, 0, 7}, Start{0, 9, 9}}) {
    for (const Pair& family : families) {
      family.classic.forSystemUse = start.classic;
      family.desktop.forSystemUse = start.desktop;
    }
    std::latch go(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        alignas(8) unsigned char instance[64] = {};
        auto self = reinterpret_cast<nstext::REALcontrolInstance>(instance);
        go.arrive_and_wait();
        for (int round = 0; round < kRounds; ++round)
          for (const Pair& family : families) {
            const nstext::ControlDefinition& record = t % 2 ? family.desktop : family.classic;
            record.behaviour->initializer(self);
          }
      });
    for (std::thread& thread : threads) thread.join();
    for (const Pair& family : families) {
      EXPECT_EQ(family.classic.forSystemUse, start.both) << family.classic.name;
      EXPECT_EQ(family.desktop.forSystemUse, start.both) << family.desktop.name;
      family.classic.forSystemUse = family.desktop.forSystemUse = 0;
    }
  }
}

}  // namespace
