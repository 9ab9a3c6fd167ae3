#pragma once
// Opening the files where outputs go so that nothing but a plain file is
// ever read or written there, and nothing waits: a FIFO or a device under an
// output's name would block an open, or swallow the output.

#include <sys/types.h>

#include <cstddef>
#include <cstdio>

// Opens the file at `path` for writing, making it when it is not there, and
// empties it. -1 with errno set when it cannot be opened, or (EINVAL) when
// it is no regular file; such a file is left as it was.
int OpenRegularForWriting(const char *path);
// The same as a stream; null, with errno set, when it cannot be opened.
FILE *OpenRegularStream(const char *path);

// Reads up to `size` bytes from the start of the regular file at `path`: the
// number read, fewer only at its end; -1 when it is no regular file or cannot
// be read.
ssize_t ReadRegularHead(const char *path, void *buffer, size_t size);
