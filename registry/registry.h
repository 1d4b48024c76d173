// Checks of definition records and their registration with the host.
//
// The checker never refuses a record: every finding is one log line and the
// record is registered all the same. Only a null record or a missing plugin
// name stops a registration, leaving the record untouched.
#pragma once

#include <cstdint>

#include "interface/records.h"

namespace nstext {

// The count rule: at most one line, with the owner name and 0 (array without
// count) or the count (count without array, or above the limit).
void CheckArrayCount(const char* owner, std::uint64_t count, const void* array,
                     std::uint64_t limit, const char* message);
void CheckMethods(const char* owner, const MethodEntry* entries, std::uint64_t count);
void CheckProperties(const char* owner, const PropertyEntry* entries, std::uint64_t count);
void CheckConstants(const char* owner, const ConstantEntry* entries, std::uint64_t count);
void CheckEvents(const char* owner, const EventEntry* entries, std::uint64_t count);
void CheckAttributes(const char* owner, const char* member, const AttributeEntry* entries,
                     std::uint64_t count);
void CheckConsoleSafety(const ClassDefinition& record);
void CheckPropertyOffsets(const char* owner, const PropertyEntry* entries,
                          std::uint64_t count, std::uint64_t dataSize);
void AdaptFlagWord(std::uint32_t& word, double hostVersion);
void AdaptClassFlags(ClassDefinition& record);
void AdaptModuleFlags(ModuleDefinition& record);

void CheckAndRegisterClass(ClassDefinition* record);
void CheckAndRegisterModule(ModuleDefinition* record);
// `moduleProperty` is the one shared property every generated extension
// module carries by reference (`Debugging`); see BuildExtensionModule.
void CheckAndRegisterClassExtension(ClassDefinition* record, PropertyEntry* moduleProperty);
void CheckAndRegisterControl(ControlDefinition* record);
// Members of a control whose target bits are not exactly the desktop bit.
void CheckDesktopTargets(const ControlDefinition& record);

}  // namespace nstext
