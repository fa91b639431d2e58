#pragma once
// What tests and benchmarks see of the Java bridge beyond its public face:
// lookups per class name, a fresh lookup loader, and the count of live JNI
// local references of the calling thread. Never used by production code.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/String.h"

namespace Platform::Java::detail {

// Lookups of a dotted class name through JavaClass::Find, failed ones included.
int LookupCount(const String& dottedName);
int FailedLookupCount(const String& dottedName);
void ClearLookupCounts();

// Replaces the desktop lookup loader by a fresh one over `paths`: classes it
// found before are forgotten (with their static state).
void ResetLookupLoader(const std::vector<std::string>& paths);

// Handles (JavaClass, JavaObject) alive now, and, while tracking, the order
// of their release: "class a.b.C" for a class handle, "object a.b.C" (the
// run-time class) for an object.
int64_t LiveHandles();
void TrackReleases(bool on);
std::vector<std::string> ReleaseLog();

// The live JNI local references held by the calling thread, as the VM sees
// them (through the VM's tool interface).
int64_t LiveLocalReferences();

}  // namespace Platform::Java::detail
