#pragma once
// A caster's sourcetable: its STR lines, one a mountpoint, fields split by
// ';':  STR;mountpoint;identifier;format;format-details;carrier;nav-system;
// network;country;latitude;longitude;nmea;...
// Lines may stop early ("STR;MOUNT;RTCM3" names the format third).

#include <string>
#include <string_view>
#include <vector>

struct SourcetableMount {
    std::string mount;
    std::string format;
    std::string systems;
    bool hasPosition = false;
    double latitude = 0, longitude = 0;
    bool needsGga = false; // the caster wants the receiver's position
};

std::vector<SourcetableMount> ParseSourcetable(std::string_view text);
const SourcetableMount *FindMount(const std::vector<SourcetableMount> &mounts, std::string_view mount);
// "NTRIP: no mountpoint MOUNT (the caster has: A, B, C)"
std::string MissingMountText(std::string_view mount, const std::vector<SourcetableMount> &mounts);
// One line a mountpoint: its name, format, systems, position and whether it
// needs GGA, in columns.
std::string SourcetableListing(const std::vector<SourcetableMount> &mounts);
