#pragma once
// The VM options of VmSettings::quickStart. The build makes the class-data
// archive with them too: its archived heap objects are mapped only by a VM
// with the same collector. Internal to the bridge and its archive tool.
#include <span>

namespace Platform::Java::detail {

std::span<const char* const> QuickStartOptions();

}  // namespace Platform::Java::detail
