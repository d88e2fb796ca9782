// Reading a whole file into memory, for the readers that take a file of the disc in once (the
// catalogue, the archive index) and close it at once: nothing of the disc stays open or mapped
// after start-up or after a command, so the disc can be ejected or swapped while the browser runs.
#pragma once

#include "base/byte_buffer.h"
#include "base/result.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// The bytes of path. An error gives the path and the system's reason ("path: reason"); a buffer
// that cannot be had gives ENOMEM ("path: Brak pamięci na bufor danych.").
TResult<std::string> ReadWholeFile(const std::string& path);

// The bytes of an opened file from its current position to its end, read in pieces (path names
// it in errors). The buffer holds the bytes with at most 5 % to spare. When cancel is given and
// becomes true, the read stops at its next piece with ECANCELED.
TResult<std::string> ReadWholeFile(int fd, const std::string& path,
                                   const std::atomic<bool>* cancel = nullptr);

// The same into memory taken straight from the system, for files of tens of megabytes that are
// read once and kept (the archive index).
TResult<TByteBuffer> ReadWholeFileBuffer(int fd, const std::string& path,
                                         const std::atomic<bool>* cancel = nullptr);

// Reads exactly size bytes of fd at offset into to, whatever pieces the system gives them in;
// false when it cannot (errno set; EIO when the file ends first).
bool ReadExactlyAt(int fd, void* to, std::size_t size, std::int64_t offset);
