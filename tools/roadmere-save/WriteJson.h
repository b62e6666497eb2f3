#pragma once
// roadmere-save write-json: the streams a JSON file describes, written to a stored file.
#include <string>

// 0 when OUT was written; else 1 with the reason on standard error and OUT untouched.
int WriteJson(const std::string& in, const std::string& out);
