#pragma once
// Fontconfig keeps allocations of its own until the process ends, at times
// with nothing left pointing at them; the leak checker of the sanitizer build
// does not count those. Included once by each test program that draws text.

extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
