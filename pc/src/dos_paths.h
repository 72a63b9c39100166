// Host-side helpers of the file services.
#pragma once

#include <string>

namespace pc::dos {

bool isHostDirectory(const std::string& path);

}  // namespace pc::dos
