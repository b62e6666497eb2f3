#pragma once
// What a fuzz target does when a property it checks does not hold: say which, and stop so
// libFuzzer keeps the input.
#include <cstdio>
#include <string>

[[noreturn]] inline void Broken(const std::string& what) {
    std::fprintf(stderr, "property broken: %s\n", what.c_str());
    __builtin_trap();
}
