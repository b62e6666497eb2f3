#pragma once
// Reading a stored profile, car file or one-file image for roadmere-save, without trusting its
// size: a file far larger than any the game writes is refused after its first bytes.
#include "engine/core/Files.h"

#include <cstddef>
#include <optional>
#include <string>

// No profile or image the game writes comes near this (a full garage is well under 1 MB).
inline constexpr std::size_t kMaxStoredBytes = 16u << 20;

// The file's bytes: possibly none, only the first few when they are no stream header. nullopt
// and `error` set when it cannot be read or is too large.
std::optional<engine::Bytes> ReadStoredFile(const std::string& path, std::string& error);
// At most `limit` bytes of a text file; nullopt and `error` set when it cannot be read or is larger.
std::optional<std::string> ReadTextFile(const std::string& path, std::size_t limit, std::string& error);
