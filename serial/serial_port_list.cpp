// The port list: serial devices found in sysfs, named by their stable links.

#include "serial_port.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// First line of a small sysfs text file, trailing blanks removed; empty
// when the file is missing.
std::string ReadAttribute(const std::string &path)
{
    // Room for 127 characters and the terminator; a longer first line is cut there.
    char text[128] = {};
    FILE *file = std::fopen(path.c_str(), "re");
    if (file == nullptr)
        return {};
    if (std::fgets(text, sizeof text, file) == nullptr)
        text[0] = '\0';
    std::fclose(file);
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    // Control characters left inside the line become blanks, so the text can be shown as part of a
    // one-line entry.
    for (char &c : line)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return line;
}

bool Exists(const std::string &path)
{
    // access follows links, so a link whose target is gone counts as missing.
    return access(path.c_str(), F_OK) == 0;
}

std::string DriverName(const std::string &deviceDir)
{
    char target[PATH_MAX];
    // readlink does not terminate its result, so one byte is held back for the zero added below.
    const ssize_t n = readlink((deviceDir + "/driver").c_str(), target, sizeof target - 1);
    if (n <= 0)
        return {};
    target[n] = '\0';
    const char *slash = std::strrchr(target, '/');
    // Only the last component is the name: a target of "../../bus/usb-serial/drivers/ftdi_sio"
    // gives "ftdi_sio".
    return slash ? slash + 1 : target;
}

std::string ParentDir(const std::string &dir)
{
    const size_t slash = dir.rfind('/');
    // "/a/b" gives "/a", and "/a" gives an empty string, which ends the climb in DescribeDevice.
    return slash == std::string::npos || slash == 0 ? std::string() : dir.substr(0, slash);
}

// The USB product name of the nearest device above that has one (a USB
// adapter sits two or three levels up); else the first driver name that is
// not the serial core's generic "port".
std::string DescribeDevice(const std::string &deviceLink)
{
    char resolved[PATH_MAX];
    // The climb cuts components off the text, so it needs the real path: the parent of the
    // unresolved link would be the class entry, not the hardware above the device.
    if (realpath(deviceLink.c_str(), resolved) == nullptr)
        return {};
    constexpr int Levels = 4;
    std::string dir = resolved;
    for (int i = 0; i < Levels && !dir.empty(); ++i, dir = ParentDir(dir)) {
        std::string product = ReadAttribute(dir + "/product");
        if (!product.empty())
            return product;
    }
    // The climb starts again from the device, so a product name found higher up wins over a driver
    // name nearer by.
    dir = resolved;
    for (int i = 0; i < Levels && !dir.empty(); ++i, dir = ParentDir(dir)) {
        std::string driver = DriverName(dir);
        if (!driver.empty() && driver != "port")
            return driver;
    }
    return "serial port";
}

// Names compared with their trailing numbers as numbers: ttyUSB2 before ttyUSB10.
bool NameBefore(const std::string &a, const std::string &b)
{
    // Splits "ttyUSB10" into ("ttyUSB", 10), and the pairs compare by text first, then by number.
    // A name without a number gets -1 and so comes before the same name with 0.
    auto split = [](const std::string &s) {
        size_t digits = s.size();
        while (digits > 0 && s[digits - 1] >= '0' && s[digits - 1] <= '9')
            --digits;
        const std::string number = s.substr(digits);
        return std::make_pair(s.substr(0, digits),
                              number.empty() ? -1L : std::strtol(number.c_str(), nullptr, 10));
    };
    return split(a) < split(b);
}

// For each device that a link in the by-id folder leads to, the link's name.
std::map<std::string, std::string> StableNames(const DeviceFolders &folders)
{
    std::map<std::string, std::string> names;
    DIR *dir = opendir(folders.byId);
    // Without the folder the map is empty, and the scan falls back on its other descriptions.
    if (dir == nullptr)
        return names;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        char resolved[PATH_MAX];
        const std::string link = std::string(folders.byId) + "/" + entry->d_name;
        if (realpath(link.c_str(), resolved) == nullptr)
            continue;
        // The key is the device's own name, such as "ttyUSB0". If several links lead to one
        // device, the one readdir returns last wins.
        if (const char *slash = std::strrchr(resolved, '/'))
            names.insert_or_assign(slash + 1, entry->d_name);
    }
    closedir(dir);
    return names;
}

bool IsBluetoothPort(const char *name) { return std::strncmp(name, "rfcomm", 6) == 0; }

} // namespace

std::vector<SerialDevice> ScanSerialDevices(const DeviceFolders &folders)
{
    std::vector<SerialDevice> devices;
    DIR *dir = opendir(folders.ttyClass);
    // A folder that cannot be opened gives an empty list, just as a machine without serial devices
    // does.
    if (dir == nullptr)
        return devices;
    // Collected once before the loop, so the links are not resolved again for each device.
    const std::map<std::string, std::string> stableNames = StableNames(folders);
    while (const dirent *entry = readdir(dir)) {
        // Drops "." and ".." as well, and means that each name listed has a form OpenPort accepts.
        if (!IsPlainPortName(entry->d_name))
            continue;
        const std::string base = std::string(folders.ttyClass) + "/" + entry->d_name;
        const bool bluetooth = IsBluetoothPort(entry->d_name);
        if (!bluetooth && !Exists(base + "/device"))
            continue; // virtual consoles, ptys and the like
        // A missing attribute reads as an empty string, so devices without a console or type file
        // pass this test and the next.
        if (ReadAttribute(base + "/console") == "Y")
            continue;
        if (ReadAttribute(base + "/type") == "0")
            continue; // a serial-core port with no UART found
        SerialDevice device;
        device.name = entry->d_name;
        if (const auto stable = stableNames.find(device.name); stable != stableNames.end())
            device.description = stable->second;
        else
            device.description = bluetooth ? "Bluetooth serial port" : DescribeDevice(base + "/device");
        const std::string path = std::string(folders.dev) + "/" + entry->d_name;
        // Only a mark: a device the user may not open stays in the list. access judges by the real
        // user ID, and a missing node in the device folder also gives false.
        device.accessible = access(path.c_str(), R_OK | W_OK) == 0;
        devices.push_back(device);
    }
    closedir(dir);
    // readdir returns entries in no particular order.
    std::sort(devices.begin(), devices.end(),
              [](const SerialDevice &a, const SerialDevice &b) { return NameBefore(a.name, b.name); });
    return devices;
}

std::string FormatPortEntry(const std::string &name, const std::string &description)
{
    std::string entry = name;
    // The padding follows the name, so PortNameOfEntry, which cuts at the first blank, still
    // returns the bare name.
    if (entry.size() < 5)
        entry += "  ";
    return entry + " - " + description;
}

std::string PortNameOfEntry(const std::string &entry)
{
    // Without a blank, find gives npos and the whole entry is returned.
    return entry.substr(0, entry.find(' '));
}

std::vector<std::string> ListPorts()
{
    std::vector<std::string> entries;
    // The mark goes in front of the description, not the name: "ttyUSB0 - no access: ..." still
    // yields "ttyUSB0" as its port name.
    for (const SerialDevice &device : ScanSerialDevices())
        entries.push_back(
            FormatPortEntry(device.name, (device.accessible ? "" : NoAccessMark) + device.description));
    return entries;
}
