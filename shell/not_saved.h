// The close's word on a file it meant to write and could not: what the session changed in it is lost
// when the player ends, and a player that is closing has no window left to say so in.
#pragma once

#include <string>

// One line on standard error: "kalevo: could not save <path>: <why>".
void SayNotSaved(const std::string& path, const std::string& why);

// Why a write failed, from the errno it left: the system's text, or a plain one when it left none.
std::string WriteFailureText(int error);

// Why a file that could not be read when the player started was not written over: it is kept as it
// was, and what the session changed is not stored.
inline constexpr const char* kKeptUnread = "it could not be read at the start and is kept as it was";
