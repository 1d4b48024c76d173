// Declaration rewriting of extension modules: arbitrary declaration and
// class name texts, very long ones, ones without blanks or parentheses.
// Every form, written as the module builder writes it, must fit its work
// buffer, keep the declaration's name, carry the "extends ref as"
// parameter, end where it was measured to end, and be the text that
// formatted printing into the work buffer gives; a setter form is always 15
// characters longer than the text it was made from.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "registry/extension_module.h"

using namespace nstext;

namespace {

// The rewriting done by formatted printing into a work buffer: what the
// library's texts must equal byte for byte. Empty when there is no text.
std::string FormattedGetter(const char* declaration, const char* className) {
  if (std::strlen(declaration) >= kDeclarationCapacity) return {};
  char out[kDeclarationCapacity];
  const int nameLength = static_cast<int>(std::strcspn(declaration, "( "));
  const char* stop = declaration + nameLength;
  int written;
  if (*stop == '(') {
    const char* first = stop + 1;
    while (*first == ' ') ++first;
    if (*first == ')')
      written = std::snprintf(out, sizeof out, "%.*s(extends ref as %s%s", nameLength, declaration,
                              className, first);
    else
      written = std::snprintf(out, sizeof out, "%.*s(extends ref as %s, %s", nameLength,
                              declaration, className, stop + 1);
  } else if (*stop == ' ') {
    written = std::snprintf(out, sizeof out, "%.*s(extends ref as %s)%s", nameLength, declaration,
                            className, stop);
  } else {
    written = std::snprintf(out, sizeof out, "%s(extends ref as %s)", declaration, className);
  }
  return written >= 0 && written < static_cast<int>(sizeof out) ? out : std::string();
}

std::string FormattedSetter(const char* text) {
  if (std::strlen(text) >= kDeclarationCapacity) return {};
  char out[kDeclarationCapacity];
  const char* close = nullptr;
  if (const char* open = std::strchr(text, '(')) {
    int depth = 0;
    for (const char* c = open; *c && !close; ++c) {
      if (*c == '(') ++depth;
      if (*c == ')' && --depth == 0) close = c;
    }
  } else {
    close = std::strchr(text, ')');
  }
  int written;
  if (close)
    written = std::snprintf(out, sizeof out, "%.*s, assigns value%s)",
                            static_cast<int>(close - text), text, close + 1);
  else if (const char* blank = std::strchr(text, ' '))
    written = std::snprintf(out, sizeof out, "%.*s(assigns value%s)",
                            static_cast<int>(blank - text), text, blank);
  else
    written = std::snprintf(out, sizeof out, "%s(assigns value)", text);
  return written >= 0 && written < static_cast<int>(sizeof out) ? out : std::string();
}

// The getter form as the module builder writes it, or empty with the
// reason in `status`.
std::string Getter(const char* declaration, const char* className, RewriteStatus& status) {
  GetterForm form{};
  status = MeasureGetter(declaration, className, className ? std::strlen(className) : 0, form);
  if (status != RewriteStatus::kDone) return {};
  if (form.length >= kDeclarationCapacity) std::abort();
  std::string out(form.length + 2, '#');
  form.write(out.data());
  if (out[form.length] != '\0' || out[form.length + 1] != '#') std::abort();  // nothing past it
  out.resize(form.length);
  return out;
}

// The setter form as the builder writes it, or empty when it would not fit.
std::string Setter(const std::string& text) {
  if (!SetterFits(text.size())) return {};
  std::string out(text.size() + kSetterGrowth + 2, '#');
  WriteSetter(text.data(), text.size(), out.data());
  if (out[text.size() + kSetterGrowth] != '\0' || out[text.size() + kSetterGrowth + 1] != '#')
    std::abort();
  out.resize(text.size() + kSetterGrowth);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::string className = in.ConsumeRandomLengthString(in.ConsumeBool() ? 32 : 1200);
  std::string declaration = in.ConsumeRemainingBytesAsString();
  declaration = declaration.c_str();  // the text as the record would hold it

  RewriteStatus status = RewriteStatus::kDone;
  const std::string getter = Getter(declaration.c_str(), className.c_str(), status);
  if (status != RewriteStatus::kDone) {
    if (status != RewriteStatus::kTooLong) std::abort();  // both texts are there
    if (!FormattedGetter(declaration.c_str(), className.c_str()).empty()) std::abort();
  } else {
    const std::string marker = std::string("(extends ref as ") + className.c_str();
    if (getter.find(marker) == std::string::npos) std::abort();
    // The member name before the first "(" or blank stays in front.
    std::size_t nameEnd = declaration.find_first_of("( ");
    std::string name = declaration.substr(0, nameEnd);
    if (getter.compare(0, name.size(), name) != 0) std::abort();
    if (FormattedGetter(declaration.c_str(), className.c_str()) != getter) std::abort();

    const std::string setter = Setter(getter);
    if (!setter.empty() && setter.find("assigns value") == std::string::npos) std::abort();
    if (setter != FormattedSetter(getter.c_str())) std::abort();
  }
  // The setter form of any text, not only of a getter form.
  if (Setter(declaration) != FormattedSetter(declaration.c_str())) std::abort();
  // Missing texts are refused, never read.
  if (!Getter(nullptr, className.c_str(), status).empty() || status != RewriteStatus::kNoText ||
      !Getter(declaration.c_str(), nullptr, status).empty() || status != RewriteStatus::kNoText)
    std::abort();
  fuzzsupport::FreePluginAllocations();
  return 0;
}
