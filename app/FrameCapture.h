#pragma once
// Reads the drawn frame back and writes it as JPEG or PNG (by the file's ending).
#include <string>

namespace app {
bool SaveFrame(const std::string& path, int width, int height);
}
