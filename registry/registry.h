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
void CheckArrayCount(const char* owner, HostWord count, const void* array, HostWord limit,
                     const char* message);
void CheckMethods(const char* owner, const MethodEntry* entries, HostWord count);
void CheckProperties(const char* owner, const PropertyEntry* entries, HostWord count);
void CheckConstants(const char* owner, const ConstantEntry* entries, HostWord count);
void CheckEvents(const char* owner, const EventEntry* entries, HostWord count);
void CheckAttributes(const char* owner, const char* member, const AttributeEntry* entries,
                     HostWord count);
void CheckConsoleSafety(const ClassDefinition& record);
void CheckPropertyOffsets(const char* owner, const PropertyEntry* entries, HostWord count,
                          HostWord dataSize);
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
