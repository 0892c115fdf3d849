/*
 * Writes, signs and checks the text that describes one update archive. Signing appends a signature
 * line to a body from StatementBody; VerifyStatement takes the two apart again, checks the
 * signature over the raw body bytes, and only then splits the body into lines and parses the
 * fields. At the end it rebuilds the body with the same StatementBody, so writer and reader share
 * one definition of the format. A change to the field order or spelling there must be matched by
 * the line indexes in VerifyStatement.
 */
#include "updater/update_statement.h"

#include <sodium.h>

#include <vector>

#include "platform/base/debug.h"
#include "updater/update_app.h"
#include "updater/version_text.h"

namespace updater {

namespace {

// Lower-case hex digits only, exactly as many as `out` holds bytes.
bool FromHex(std::string_view hex, unsigned char* out, std::size_t size) {
    if (hex.size() != size * 2) {
        return false;
    }
    for (std::size_t i = 0; i < hex.size(); ++i) {
        const char c = hex[i];
        int value = -1;
        if (c >= '0' && c <= '9') {
            value = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            value = c - 'a' + 10;
        }
        if (value < 0) {
            return false;
        }
        // The even digit sets the whole byte and the odd one fills its low half, so earlier
        // contents of the buffer do not matter: "a3" stores 0xa0, then 0xa0 | 3 = 0xa3. On a bad
        // digit the bytes before it have already been written.
        out[i / 2] = static_cast<unsigned char>(i % 2 == 0 ? value << 4 : out[i / 2] | value);
    }
    return true;
}

// The lines of `text`, each ended by LF; nothing when the last one is not.
std::optional<std::vector<std::string_view>> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The value of a "name=value" line with exactly that name.
std::optional<std::string_view> Field(std::string_view line, std::string_view name) {
    // The length test comes first so that the character after the name exists. For the name
    // "size", "sizes=1" fails on the 's' at position 4, while "size=" gives an empty value that
    // the field's own parser must refuse.
    if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != '=') {
        return std::nullopt;
    }
    return line.substr(name.size() + 1);
}

// Every refusal ends here: the reason goes to the debug output only, and the caller just sees an
// empty result.
std::optional<UpdateStatement> Refuse(const char* why) {
    plat::DebugOut("updater: statement refused: %s\n", why);
    return std::nullopt;
}

} // namespace

std::string Hex(const unsigned char* data, std::size_t size) {
    // sodium_bin2hex needs room for two digits a byte and a terminating NUL, hence the extra
    // character.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, size);
    out.pop_back(); // the terminating NUL
    return out;
}

Sha256 HashOf(std::string_view bytes) {
    // The hash call writes crypto_hash_sha256_BYTES bytes whatever the array holds, so a different
    // array size must not compile.
    static_assert(crypto_hash_sha256_BYTES == std::tuple_size_v<Sha256>);
    Sha256 hash{};
    crypto_hash_sha256(hash.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return hash;
}

std::string StatementBody(const UpdateStatement& statement) {
    return std::string(kStatementHeader) + "\nprogram=" + statement.program +
           "\nversion=" + statement.version + "\nsize=" + std::to_string(statement.size) +
           "\nsha256=" + Hex(statement.sha256.data(), statement.sha256.size()) + "\n";
}

// The body must end with LF, as StatementBody's does; otherwise "signature=" would not start a
// line and VerifyStatement would refuse the result.
std::string SignedStatement(std::string_view body, const unsigned char* secretKey) {
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(body.data()),
                         body.size(), secretKey);
    return std::string(body) + "signature=" + Hex(signature.data(), signature.size()) + "\n";
}

std::optional<UpdateStatement> VerifyStatement(std::string_view text, const PublicKey& key) {
    if (text.size() > kMaxStatementBytes) {
        return Refuse("too long");
    }
    // The signature first: no other field is read before it verifies.
    const std::size_t mark = text.rfind("signature=");
    // The last occurrence is taken, so the same text inside an earlier field does not cut the body
    // short. It must also stand at the start of a line.
    if (mark == std::string_view::npos || (mark > 0 && text[mark - 1] != '\n')) {
        return Refuse("no signature line");
    }
    const std::string_view body = text.substr(0, mark);
    // 10 is the length of "signature=".
    std::string_view signatureLine = text.substr(mark + 10);
    if (signatureLine.empty() || signatureLine.back() != '\n') {
        return Refuse("the signature line is not ended");
    }
    signatureLine.remove_suffix(1);
    std::array<unsigned char, kSignatureBytes> signature{};
    if (!FromHex(signatureLine, signature.data(), signature.size())) {
        return Refuse("the signature is not 128 hex digits");
    }
    if (!VerifySignature(
            body, std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()), key)) {
        return Refuse("the signature does not verify");
    }

    // Tabs and carriage returns are refused too, so CR LF line ends fail here. The cast keeps
    // bytes from 0x80 up from counting as negative, and so as control characters, where char is
    // signed.
    for (const char c : body) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) {
            return Refuse("a control character");
        }
    }
    const std::optional<std::vector<std::string_view>> lines = Lines(body);
    if (!lines || lines->size() != 5 || (*lines)[0] != kStatementHeader) {
        return Refuse("not a statement of this format");
    }
    UpdateStatement statement;
    const auto program = Field((*lines)[1], "program");
    const auto version = Field((*lines)[2], "version");
    const auto size = Field((*lines)[3], "size");
    const auto sha = Field((*lines)[4], "sha256");
    if (!program || !version || !size || !sha) {
        return Refuse("a field is missing");
    }
    statement.program = std::string(*program);
    statement.version = std::string(*version);
    if (!IsVersionText(statement.version)) {
        return Refuse("the version is not numeric");
    }
    // Leading zeros pass the parser: "0012" reads as 12. The rebuilt body then says "size=12" and
    // the comparison at the end refuses the statement.
    const std::optional<std::uint64_t> bytes = ParseUpdateSize(*size, kMaxArchiveBytes);
    if (!bytes) {
        return Refuse("the size is out of range");
    }
    statement.size = *bytes;
    if (!FromHex(*sha, statement.sha256.data(), statement.sha256.size())) {
        return Refuse("the SHA-256 is not 64 hex digits");
    }
    // What was signed must be what is read back: one spelling of every statement.
    if (StatementBody(statement) != body) {
        return Refuse("the fields are not written in their one form");
    }
    return statement;
}

} // namespace updater
