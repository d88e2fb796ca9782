// The --help texts of vexa-disc: the tool's overview and, for each command, what it does, its
// options, its exit statuses and an example. The usage line itself stays with the command table
// in main.cpp, which prints it above these texts.
#pragma once

#include <string_view>

// The overview printed by `vexa-disc --help` (after the usage lines).
extern const char* const kToolHelp;

// The help of one command (what follows its usage line); empty for an unknown name.
std::string_view CommandHelp(std::string_view command);

// True when an argument asks for help: "--help" or "-h".
bool IsHelpOption(std::string_view argument);
