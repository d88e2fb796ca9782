// The writer of archive index files ("snd.dll") for the disc builder: each entry becomes one line
// of its four fields, scrambled with the archive key (unit Crypt) and separated by TABs, ended by
// one more TAB and CR LF. The loader drops the last byte of every line, so that closing TAB keeps
// the whole description. A field byte that would scramble to TAB, CR or 0x1A would split or end
// the line when read back, so such entries are refused, as are TAB, CR and LF inside a field.
#pragma once

#include <span>
#include <string>

#include "browser/search/arch.h"
#include "base/result.h"

// Appends the line of one entry (code page 1250 fields) to index. A refused entry appends nothing
// and gives an error whose message names the field and the byte.
TStatus AppendArchiveLine(std::string& index, const TArchiveRec& entry, unsigned char archiveKey);

// The whole index file of the entries, in order. On refusal the error's Code is the 1-based
// number of the refused entry and its Message says why.
TResult<std::string> WriteArchiveIndex(std::span<const TArchiveRec> entries,
                                       unsigned char archiveKey);
