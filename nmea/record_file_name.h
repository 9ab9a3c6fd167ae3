#pragma once
// The name under which a new recording goes: the given name, numbered with
// "_nNN" before its first dot until no file of that name exists, so that no
// recording is ever overwritten.

#include <functional>
#include <string>

// exists(name): whether a file of that name is already there.
//   "rgfile.nme"      -> "rgfile_n01.nme", then "rgfile_n02.nme", ...
//   "rgfile_n07.dat"  -> "rgfile_n08.dat"
//   "rgfile_n99.dat"  -> "rgfile_n100.dat", then "rgfile_n101.dat", ...
// Two or more digits after "_n" count as a number; "rgfile_nab.dat" becomes
// "rgfile_nab_n01.dat". A name without a dot is numbered at its end.
std::string FreeRecordFileName(std::string name, const std::function<bool(const std::string &)> &exists);

// Whether a file (or a link, even a dangling one) of that name is there.
bool NameTaken(const std::string &name);

// The side NMEA file of a recording: its name up to and including the first
// dot, then "nme" ("rgfile_n03.dat" gives "rgfile_n03.nme"); a name without a
// dot gets ".nme" appended.
std::string SideFileNameOf(const std::string &recordName);
