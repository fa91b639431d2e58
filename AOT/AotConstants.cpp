#include "AOT/AotConstants.h"

#include <iterator>

#include "AOT/BootContent.h"

// The ahead-of-time compiled units whose supplementary metadata the boot hands
// to the interpreter, in the order of their roles (the second is the framework):
// the build's list, from which it makes their metadata blobs too.
std::vector<std::string> AotConstants::aotMetaAssemblyFiles(std::begin(detail::kMetadataUnits),
                                                            std::end(detail::kMetadataUnits));

Platform::String AotConstants::CatalogueVersion;
Platform::String AotConstants::State;

std::vector<std::string>& AotConstants::AotMetaAssemblyFiles() { return aotMetaAssemblyFiles; }
