#pragma once
// The name of the scene object that receives the SDK's callback messages. The
// scene that holds the responder and the SDK (its desktop stand-ins too) agree
// on this one name.
namespace Qel {

inline constexpr const char* kQelSdkObjectName = "QelSdkReceiver";

}  // namespace Qel
