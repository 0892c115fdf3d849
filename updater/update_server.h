// The update server's two queries: the newest version and the size of its archive.
#pragma once

#include <string>
#include <string_view>

namespace updater {

inline constexpr const char* kVersionQuery = "/klv_player/update/update.php";
inline constexpr const char* kSizeQuery = "/klv_player/update/updatesize.php";
inline constexpr const char* kUpdatePath = "/klv_player/update/";
// Beside "<version>.zip": "<version>.statement", the signed statement of that archive.
inline constexpr const char* kStatementSuffix = ".statement";

// A bare host name as the settings hold it: letters, digits, '.' and '-', optionally ":port".
bool IsBareHost(std::string_view host);

// POSTs an empty form to "http://" + host + objectPath and returns the reply when the server
// answered 200 with fewer than 100 bytes other than "None" or "NoVersion"; empty otherwise.
std::string PostQuery(const std::string& host, const char* objectPath);

} // namespace updater
