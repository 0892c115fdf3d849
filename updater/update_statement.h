// The signed statement an update is installed on. The server's version reply only names which
// statement to fetch ("<version>.statement" beside "<version>.zip"); nothing else the server says is
// believed until the statement's Ed25519 signature verifies, and then the statement decides the
// program, the version, the archive's size and its SHA-256. The text is written by tools/klvsign,
// one field a line, each line ended by a single LF:
//
//     Kalevo update statement 1
//     program=Kalevo
//     version=2.2.0.1
//     size=3231
//     sha256=<64 lower-case hex digits of the archive's SHA-256>
//     signature=<128 lower-case hex digits>
//
// The signature covers every byte before "signature=", that is the first five lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "updater/signature.h"

namespace updater {

inline constexpr const char* kStatementHeader = "Kalevo update statement 1";
// The program the updater installs for; a statement for any other is refused.
inline constexpr const char* kStatementProgram = "Kalevo";
// A statement is a few hundred bytes; anything longer is not one.
constexpr std::size_t kMaxStatementBytes = 1024;

using Sha256 = std::array<unsigned char, 32>;

struct UpdateStatement {
    std::string program = kStatementProgram;
    std::string version;
    std::uint64_t size = 0;
    Sha256 sha256{};
};

// `size` bytes as lower-case hex digits, two a byte.
std::string Hex(const unsigned char* data, std::size_t size);

// The SHA-256 of `bytes`.
Sha256 HashOf(std::string_view bytes);

// The signed part of the statement (its first five lines).
std::string StatementBody(const UpdateStatement& statement);

// `body` followed by its signature line, signed with the Ed25519 secret key `secretKey`
// (crypto_sign_SECRETKEYBYTES bytes): the statement the signing tool writes.
std::string SignedStatement(std::string_view body, const unsigned char* secretKey);

// The statement in `text` when its signature verifies under `key` and every field is well formed: the
// header, the program (any name; the caller compares), a numeric version (IsVersionText), a size from 1
// to the archive cap, a SHA-256; nothing otherwise, with the reason in the debug output.
std::optional<UpdateStatement> VerifyStatement(std::string_view text, const PublicKey& key);

} // namespace updater
