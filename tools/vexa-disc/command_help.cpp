/*
 * Holds vexa-disc's help texts and looks them up: a fixed table pairs each command's name with its
 * text, and a separate string holds the tool's overview. The table and the overview are string
 * literals built at compile time, so they need no setup and every view handed out stays valid for
 * the whole run. CommandHelp scans the table for an exact name, and IsHelpOption recognises the
 * two help spellings. Each command's options and exit statuses are written out here as text, apart
 * from the code that parses them, so changing a command means changing its text as well.
 */
#include "tools/vexa-disc/command_help.h"

namespace {

// One table row. Both fields view string literals, so a row owns nothing, can be copied freely and
// can sit in a constexpr array.
struct THelp {
  // The name as typed after "vexa-disc", compared byte for byte by CommandHelp.
  std::string_view Command;
  // Printed as is below the command's usage line; every text here starts with "\n", which leaves a
  // blank line under that usage line.
  std::string_view Text;
};

// The archive key option, shared by the commands that read or write the archive index.
#define ARCHIVE_KEY_OPTION                                                                  \
  "  --archive-key=N   the key (0-255) the archive index snd.dll is encoded with;\n"        \
  "                    default 144, as the browser's settings have it\n"

// Nine rows, the same nine commands that kToolHelp lists. The first row whose name matches wins,
// and the names are all different, so each lookup has one answer. ARCHIVE_KEY_OPTION is joined in
// by adjacent-literal concatenation in build, dump and search, and in search it sits between
// --layout and --. Option descriptions start at column 20, and continuation lines are indented to
// the same column so they line up. The unzip and zipinfo texts describe what CmdUnzip and
// CmdZipinfo print and return ("open CODE", "size BYTES", exit status 2 for usage), so they must
// change with that code.
constexpr THelp kHelps[] = {
    {"build",
     "\nMakes DISCDIR/vexa.dat, the catalogue the browser reads, from the UTF-8 TSV files of\n"
     "SRCDIR: categories1.tsv, programs1.tsv and disc.tsv, and when present categories2.tsv,\n"
     "programs2.tsv (the second layout) and archive.tsv (which makes DISCDIR/snd.dll, the index\n"
     "of the programs of earlier discs). The first row of each file names its columns, in any\n"
     "order. Every file is read and checked before anything is written: a refused source is\n"
     "reported as FILE:LINE: MESSAGE and DISCDIR is left as it was. Both files are written in\n"
     "full before either is replaced, so a file that cannot be written (its reason follows its\n"
     "name) leaves the two as they were.\n"
     "\nOptions:\n" ARCHIVE_KEY_OPTION
     "\nExit status:\n"
     "  0  the disc's files were written\n"
     "  1  a source was refused or a file could not be written\n"
     "  2  usage error\n"
     "\nExample:\n"
     "  vexa-disc build zrodla/ plyta/ && vexa-disc check plyta/\n"},
    {"dump",
     "\nPrints what the browser reads from DISCDIR/vexa.dat and DISCDIR/snd.dll, one record a\n"
     "line with TAB between the fields: the categories and programs of both layouts, the disc\n"
     "information, then the archive index (or \"archive missing\"). Text is printed as UTF-8;\n"
     "control characters appear as \\xHH.\n"
     "\nOptions:\n" ARCHIVE_KEY_OPTION
     "\nExit status:\n"
     "  0  everything was printed\n"
     "  1  the catalogue or the archive index cannot be read\n"
     "  2  usage error\n"
     "\nExample:\n"
     "  vexa-disc dump /media/$USER/VEXA_2001 | less\n"},
    {"search",
     "\nRuns the browser's own search over layout N of the catalogue in DISCDIR, or with\n"
     "--archive over the archive index of earlier discs, and prints the results in the order\n"
     "the browser lists them: a program's name and its category key, or for the archive the\n"
     "program, the disc, the directory and the description. Without --names and --descriptions\n"
     "both are searched. Without --case the letters A-Z match in either case, as in the\n"
     "browser; letters with Polish marks match only as typed.\n"
     "\nOptions:\n"
     "  --names           search the programs' names\n"
     "  --descriptions    search the programs' descriptions\n"
     "  --case            match letter case exactly\n"
     "  --archive         search the archive index (snd.dll) instead of the catalogue\n"
     "  --layout=N        the catalogue layout to search, 1 (default) or 2\n" ARCHIVE_KEY_OPTION
     "  --                ends the options, for a PATTERN that begins with \"--\"\n"
     "\nExit status:\n"
     "  0  something was found\n"
     "  1  nothing was found, or the disc's files cannot be read\n"
     "  2  usage error\n"
     "\nExample:\n"
     "  vexa-disc search --archive --names plyta/ szachy\n"},
    {"options",
     "\nPrints the settings the browser reads from FILE (a PELTA.INI), one setting a line as\n"
     "NAME<TAB>VALUE, with the browser's default for every setting FILE lacks; a missing FILE\n"
     "gives all the defaults, and so does a FILE the browser does not read (not a regular file,\n"
     "or larger than 1 MiB), which is said on stderr. The browser's own file is\n"
     "~/.config/vexa/PELTA.INI.\n"
     "\nExit status:\n"
     "  0  the settings were printed\n"
     "  1  the output could not be written\n"
     "  2  usage error\n"
     "\nExample:\n"
     "  vexa-disc options ~/.config/vexa/PELTA.INI\n"},
    {"unzip",
     "\nUnpacks ARCHIVE into DESTDIR with the browser's own ZIP reader, as the browser's copy\n"
     "does, then prints each entry's outcome and name (TAB between) and the run's result as\n"
     "\"error CODE: MESSAGE\". On a terminal a progress bar is shown; Ctrl+C stops the run.\n"
     "\nOptions:\n"
     "  --password        ask for the password of encrypted entries (not echoed; read from\n"
     "                    stdin's first line when it is no terminal)\n"
     "  --password=P      the password given here: any user can see it in the process list\n"
     "  --keep-existing   leave files that already exist in DESTDIR\n"
     "  --flat            unpack every file into DESTDIR itself, without the archive's folders\n"
     "  --test            test the entries without writing anything\n"
     "\nExit status:\n"
     "  0  every entry was unpacked (or tested) without error\n"
     "  1  the archive cannot be read, the run ended with an error (printed as above), or an\n"
     "     entry was not unpacked (a bad CRC or password, a name another entry took, a path\n"
     "     leading out of DESTDIR)\n"
     "  2  usage error\n"
     "\nExample:\n"
     "  vexa-disc unzip --test plyta/PROGRAMY/SZACHY/SZACHY.ZIP /tmp\n"},
    {"zipinfo",
     "\nLists the entries of ARCHIVE as the browser's ZIP reader sees them: first \"open CODE\"\n"
     "and \"size BYTES\" (the unpacked size), then one line per entry with the name, the\n"
     "extension, the packed and unpacked sizes, 1 for an encrypted entry, and the DOS date and\n"
     "time, TAB between.\n"
     "\nExit status:\n"
     "  0  the archive was read\n"
     "  1  the archive cannot be read (the error follows on stderr)\n"
     "  2  usage error\n"
     "\nExample:\n"
     "  vexa-disc zipinfo plyta/PROGRAMY/SZACHY/SZACHY.ZIP\n"},
    {"info",
     "\nPrints where the browser would find the disc: AppDir (the directory holding vexa.dat),\n"
     "DriveRoot (the disc's root, against which the catalogue's paths are resolved) and the\n"
     "disc label it checks. Without DISC it looks where the browser looks when started without\n"
     "an argument: the program's own directory, then the mounted media (discs first, then\n"
     "whatever is mounted under /media, /run/media or /mnt). For a disc image it also prints\n"
     "Image, and gives the places inside the image (IMAGE:/...): its mount ends with the command.\n"
     "\nExit status:\n"
     "  0  a disc was found\n"
     "  1  no disc was found\n"
     "  2  usage error\n"
     "\nExample:\n"
     "  vexa-disc info\n"},
    {"check",
     "\nChecks the disc in DISCDIR the way the browser will use it and prints every problem a\n"
     "user would meet, one a line: program paths that do not resolve on the disc, ZIP archives\n"
     "that are missing or fail the browser's test, screenshots that cannot be decoded,\n"
     "categories that no tree can reach, a layout of which the browser reads no category (lines\n"
     "must end with CR LF), a TargetDir that leads out of the copy's target folder, and what\n"
     "the copy of a program's folder leaves out (links to files off the disc, special files,\n"
     "folders that loop back into themselves) or cannot read. Lines ending in \"(note)\" are\n"
     "no errors: an encrypted archive entry, whose password the copy asks the user for. The\n"
     "counts follow on stderr. DISCDIR may be a disc image, which is mounted read-only for the\n"
     "check.\n"
     "\nExit status:\n"
     "  0  no errors were found (notes may have been)\n"
     "  1  errors were found, or no catalogue is in DISCDIR, or the image cannot be opened\n"
     "  2  usage error\n"
     "\nExample:\n"
     "  vexa-disc check /media/$USER/VEXA_2001\n"
     "  vexa-disc check vexa-2001.iso\n"},
    {"shelf",
     "\nKeeps the shelf of discs that the shelf window (vexa-polka) and the browser share, in\n"
     "$XDG_DATA_HOME/vexa/ (default ~/.local/share/vexa/).\n"
     "  add PATH...    puts folders on the shelf (searched with their sub-folders for disc\n"
     "                 folders and ISO 9660 or UDF images) or one image file, then scans\n"
     "  scan           reads what changed in the shelf folders and the known places; prints\n"
     "                 \"damaged PATH REASON\" and \"missing PATH\" lines\n"
     "  list           one line a place: DISC LABEL TITLE PROGRAMS KIND STATE PATH (KIND\n"
     "                 folder, image or drive; STATE present, absent or damaged), then\n"
     "                 \"folder PATH\" for each shelf folder\n"
     "  search TEXT    programs whose name or description holds TEXT, on every disc of the\n"
     "                 shelf and in their archive indexes: PROGRAM DISC CATEGORY SOURCE (shelf,\n"
     "                 archive, or archive-only when that disc is not on the shelf). Letter\n"
     "                 case and, for a TEXT without them, Polish letters' marks are ignored\n"
     "  remove WHAT    a shelf folder (with its places), a place, or a disc by the start of\n"
     "                 its DISC column\n"
     "Output is UTF-8, TAB between fields; a progress line shows on a terminal only.\n"
     "\nOptions:\n"
     "  --forget       (scan) forget the missing places rather than only list them\n"
     "\nExit status:\n"
     "  0  done (search: something was found)\n"
     "  1  failure, nothing to remove, or (search) nothing found\n"
     "  2  usage error\n"
     "\nExample:\n"
     "  vexa-disc shelf add ~/plyty && vexa-disc shelf search zrodlo\n"},
};

#undef ARCHIVE_KEY_OPTION

}  // namespace

// Declared extern in command_help.h, which is included above. That declaration gives this
// namespace-scope const definition external linkage; without it the const would be internal to
// this file and no other file could link to it. Its exit statuses are the general ones, and each
// command's text gives the exact meaning for that command.
const char* const kToolHelp =
    "\nBuilds, checks and inspects the catalogue of a vexa cover disc, searches it as the\n"
    "browser does, and lists and unpacks ZIP archives with the browser's own ZIP reader.\n"
    "\nCommands:\n"
    "  build     make vexa.dat (and snd.dll) from TSV sources\n"
    "  dump      print what the browser reads from vexa.dat and snd.dll\n"
    "  search    search the catalogue or the archive index\n"
    "  options   print the settings the browser reads from a PELTA.INI file\n"
    "  unzip     unpack or test a ZIP archive\n"
    "  zipinfo   list a ZIP archive's entries\n"
    "  info      where the browser would find the disc, and its label\n"
    "  check     report everything on a disc that would fail for a user\n"
    "  shelf     the shelf of discs: add, scan, list, search, remove\n"
    "\nOptions:\n"
    "  -h, --help   show this help; after a command, that command's help\n"
    "  --version    show the version\n"
    "\nExit status:\n"
    "  0  success\n"
    "  1  failure, errors found, or (search) nothing found\n"
    "  2  usage error\n"
    "\ninfo, dump, check and search also take a disc image (ISO 9660 or UDF) as the disc: it\n"
    "is mounted read-only for the command, as the browser mounts it.\n"
    "\nExample:\n"
    "  vexa-disc build zrodla/ plyta/ && vexa-disc check plyta/\n";

// Linear scan over the nine rows, which is enough for so few. The match is exact and
// case-sensitive: "unzip" finds the unzip text, while "Unzip" or "unzip " finds nothing.
std::string_view CommandHelp(std::string_view command) {
  for (const THelp& help : kHelps) {
    // The returned view points into the static literal, so a caller may keep it for as long as it
    // likes.
    if (help.Command == command) return help.Text;
  }
  // A default string_view has size 0. No row has an empty text, so an empty result always means
  // the name is not in the table.
  return {};
}

// Exact comparison only, with no prefix or case folding: "--help" and "-h" count, while "--HELP",
// "-help" or "--help=x" do not.
bool IsHelpOption(std::string_view argument) { return argument == "--help" || argument == "-h"; }
