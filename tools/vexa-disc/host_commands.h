// The commands of vexa-disc that ask the host (where a disc is mounted, its label) and decode
// pictures, info and check, and dump and search when given a disc image to mount, run in a
// helper program of their own, vexa-disc-host: they take Qt and, for the screenshots, Qt's GUI
// library and the picture decoders, and the other commands (a search of a large archive index
// above all) start faster without loading any of them. vexa-disc hands such a command over to
// the helper whole, arguments and all; the helper finds no difference in how it was started.
#pragma once

// Replaces this process with the helper running argv (argv[1] is the command): the helper beside
// this program (the build tree), else where the install puts it relative to this program.
// Returns only when neither can be started, with the exit status 1 after a message.
int RunHostCommand(char** argv);
