// Declaration rewriting of extension modules: arbitrary declaration and
// class name texts, very long ones, ones without blanks or parentheses.
// Every result must fit its work buffer, keep the declaration's name, carry
// the "extends ref as" parameter, and be released exactly once.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/platform.h"
#include "fuzz/fuzz_support.h"
#include "registry/extension_module.h"

using namespace nstext;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::string className = in.ConsumeRandomLengthString(in.ConsumeBool() ? 32 : 1200);
  std::string declaration = in.ConsumeRemainingBytesAsString();
  declaration = declaration.c_str();  // the text as the record would hold it

  RewriteStatus status = RewriteStatus::kDone;
  char* getter = RewriteExtensionDeclaration(declaration.c_str(), className.c_str(), &status);
  if (!getter) {
    if (status == RewriteStatus::kDone) std::abort();  // null without a reason
  } else {
    std::size_t n = std::strlen(getter);
    if (n >= kDeclarationCapacity) std::abort();
    std::string marker = "(extends ref as " + className;
    if (!std::strstr(getter, marker.c_str())) std::abort();
    // The member name before the first "(" or blank stays in front.
    std::size_t nameEnd = declaration.find_first_of("( ");
    std::string name = declaration.substr(0, nameEnd);
    if (std::strncmp(getter, name.c_str(), name.size()) != 0) std::abort();

    char* setter = RewriteSetterDeclaration(getter, &status);
    if (setter) {
      if (std::strlen(setter) >= kDeclarationCapacity) std::abort();
      if (!std::strstr(setter, "assigns value")) std::abort();
      platform::FreeText(setter);
    } else if (status == RewriteStatus::kDone) {
      std::abort();
    }
    platform::FreeText(getter);
  }
  // Missing texts are refused, never read.
  if (RewriteExtensionDeclaration(nullptr, className.c_str()) ||
      RewriteExtensionDeclaration(declaration.c_str(), nullptr) || RewriteSetterDeclaration(nullptr))
    std::abort();
  fuzzsupport::FreePluginAllocations();
  return 0;
}
