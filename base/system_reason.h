// The reason a system call failed, as the browser's messages give it to the user: Polish for the
// errno values a user meets when reading a disc or writing a copy (a missing file, no access, a
// full or read-only disk, ...), the C library's own text for the rarer rest. Every message that
// carries an errno ("path: reason") takes its reason from here.
#pragma once

#include <string>

// The reason for errnoValue (an errno code), UTF-8, without a final full stop; the C library's
// text when the program speaks English (message_language.h).
std::string SystemReason(int errnoValue);
