// The close's word on a file it meant to write and could not: what the session changed in it is lost
// when the player ends, and a player that is closing has no window left to say so in.
#pragma once

#include <string>

// One line on standard error: "kalevo: could not save <path>: <why>".
void SayNotSaved(const std::string& path, const std::string& why);

// A file the close meant to write held a text of another kind, which it moved to `keptAs` before it
// wrote its own (`saved`: it did): one line on standard error that names both, and the same under
// KALEVO_DEBUG.
void SayKeptAside(const std::string& path, const std::string& keptAs, bool saved);

// Why a write failed, from the errno it left: the system's text, or a plain one when it left none.
std::string WriteFailureText(int error);

// Why a file that could not be read when the player started was not written over: it is kept as it
// was, and what the session changed is not stored.
inline constexpr const char* kKeptUnread = "it could not be read at the start and is kept as it was";
