/*
 * Turns the result of opening a port into a short sentence for the status line. A missing name is
 * answered before the result is looked at. When access is denied, the group owning the device file
 * is looked up, so that the sentence can say which group to join.
 */
#include "port_failure_text.h"
#include "tcp_port.h"

#include <grp.h>
#include <sys/stat.h>

#include <vector>

namespace {

// The group that may open the device, by its owner group ("dialout").
QString DeviceGroup(const QString &path)
{
    struct stat info;
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return {};
    group entry;
    group *found = nullptr;
    std::vector<char> buffer(4096);
    // The entry's strings lie in the local buffer, so the name is copied out before returning. An
    // unknown group gives 0 with found left null, and a buffer too small gives an error; both
    // yield an empty name.
    if (getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {};
    return QString::fromLocal8Bit(found->gr_name);
}

} // namespace

QString PortFailureText(const QString &name, PortResult result, const QString &deviceFolder)
{
    if (name.isEmpty() || name == "NONE")
        return "No port chosen";
    switch (result) {
    case PortResult::NotFound:
    case PortResult::Lost:
        return "Port " + name + " not found";
    case PortResult::Busy:
        return name + " is held by another program";
    case PortResult::AccessDenied: {
        // A full path is taken as it stands, a bare name is sought in the folder: "ttyUSB0"
        // becomes "/dev/ttyUSB0" by default.
        const QString group = DeviceGroup(name.startsWith('/') ? name : deviceFolder + "/" + name);
        // Without a group name, or with root as the group, the sentence leaves out the advice to
        // join.
        return group.isEmpty() || group == "root" ? "No access to " + name
                                                  : "No access to " + name + ": join group " + group;
    }
    case PortResult::NotSerial:
        return name + " is not a serial port";
    case PortResult::Refused:
    case PortResult::UnknownHost:
    case PortResult::TimedOut:
        return name + " " + ConnectionFailureText(result);
    case PortResult::InvalidName:
        return "Port name " + name + " not accepted";
    default:
        return "Port " + name + " does not open";
    }
}
