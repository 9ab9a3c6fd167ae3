#pragma once
// A file written by a thread of its own: the stream hands each full buffer
// over and goes on while the thread writes it, so that converting a
// recording formats the next sentences while the kernel copies the last
// ones. Errors of the thread come back on the next write or at fclose, with
// errno set.

#include <cstdio>

// Creates or empties the file at `path`; null, with errno set, when it
// cannot be opened or is no regular file. Close it with fclose.
FILE *OpenBackgroundFile(const char *path);
