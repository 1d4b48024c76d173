// Declaration rewriting of extension modules: arbitrary declaration and
// class name texts, very long ones, ones without blanks or parentheses.
// Every result must fit its work buffer, keep the declaration's name, carry
// the "extends ref as" parameter, be released exactly once, and be the text
// that formatted printing into the work buffer gives; a setter form is
// always 15 characters longer than the text it was made from.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/platform.h"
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

// The library's text against the formatted one; releases the text.
void Compare(char* text, RewriteStatus status, const std::string& formatted) {
  if (!text) {
    if (status != RewriteStatus::kTooLong || !formatted.empty()) std::abort();
    return;
  }
  if (status != RewriteStatus::kDone || formatted != text) std::abort();
  platform::FreeText(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::string className = in.ConsumeRandomLengthString(in.ConsumeBool() ? 32 : 1200);
  std::string declaration = in.ConsumeRemainingBytesAsString();
  declaration = declaration.c_str();  // the text as the record would hold it

  RewriteStatus status = RewriteStatus::kDone;
  char* getter = RewriteExtensionDeclaration(declaration.c_str(), className.c_str(), &status);
  if (!getter) {
    if (status == RewriteStatus::kDone) std::abort();  // null without a reason
    if (!FormattedGetter(declaration.c_str(), className.c_str()).empty()) std::abort();
  } else {
    std::size_t n = std::strlen(getter);
    if (n >= kDeclarationCapacity) std::abort();
    std::string marker = "(extends ref as " + className;
    if (!std::strstr(getter, marker.c_str())) std::abort();
    // The member name before the first "(" or blank stays in front.
    std::size_t nameEnd = declaration.find_first_of("( ");
    std::string name = declaration.substr(0, nameEnd);
    if (std::strncmp(getter, name.c_str(), name.size()) != 0) std::abort();

    if (FormattedGetter(declaration.c_str(), className.c_str()) != getter) std::abort();

    char* setter = RewriteSetterDeclaration(getter, &status);
    if (setter) {
      if (std::strlen(setter) >= kDeclarationCapacity) std::abort();
      if (!std::strstr(setter, "assigns value")) std::abort();
      if (std::strlen(setter) != n + 15) std::abort();
    }
    Compare(setter, status, FormattedSetter(getter));
    platform::FreeText(getter);
  }
  // The setter form of any text, not only of a getter form.
  char* setter = RewriteSetterDeclaration(declaration.c_str(), &status);
  if (setter && std::strlen(setter) != declaration.size() + 15) std::abort();
  Compare(setter, status, FormattedSetter(declaration.c_str()));
  // Missing texts are refused, never read.
  if (RewriteExtensionDeclaration(nullptr, className.c_str()) ||
      RewriteExtensionDeclaration(declaration.c_str(), nullptr) || RewriteSetterDeclaration(nullptr))
    std::abort();
  fuzzsupport::FreePluginAllocations();
  return 0;
}
