// --online-account FILE: the name and password a scripted run signs in
// with, as two lines "name NAME" and "password PASS" (the rest of the line
// after one blank, so both may hold blanks). The file must be the user's
// own: one that its group or others may read is refused, since it holds a
// password.
#pragma once

#include <optional>
#include <string>

namespace host::online {

struct Credentials {
    std::string name;
    std::string password;
    ~Credentials();  // wipes the password
};

// The file's name and password, or nullopt with `error` saying why (the
// password itself never appears in it).
std::optional<Credentials> readAccountFile(const std::string& path, std::string& error);

}  // namespace host::online
