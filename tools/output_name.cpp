/*
 * Turns a recording's path into the path its output may use, and remembers the outputs of a run by
 * device and inode. Choose only picks a name; the caller opens the file there and then calls Made,
 * so that the next Choose passes it over.
 */
#include "output_name.h"

#include "record_file_name.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

bool SameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

std::string OutputNameOf(const std::string &input, const char *extension)
{
    const size_t nameStart = input.rfind('/') + 1; // 0 without a slash
    // Searching from the name's start skips dots in folders: "a.b/rec" has none from index 4 on,
    // so it gets "." and the extension.
    const size_t dot = input.find('.', nameStart);
    return (dot == std::string::npos ? input + "." : input.substr(0, dot + 1)) + extension;
}

std::string OutputNames::Choose(const std::string &input, const char *extension,
                                const std::function<bool(const std::string &)> &holdsOwn) const
{
    struct stat inputInfo;
    const bool inputThere = ::stat(input.c_str(), &inputInfo) == 0;
    auto isInput = [&](const std::string &path) {
        struct stat info;
        // Comparing inodes catches links and other spellings of the input's path.
        return path == input || (inputThere && ::stat(path.c_str(), &info) == 0 && SameFile(info, inputInfo));
    };
    const std::string first = OutputNameOf(input, extension);
    if (isInput(first))
        return "";
    // Numbered in the name only: a dot of a folder is no place for the number.
    const size_t nameStart = first.rfind('/') + 1;
    const std::string folder = first.substr(0, nameStart);
    return folder + FreeRecordFileName(first.substr(nameStart), [&](const std::string &name) {
               const std::string path = folder + name;
               // holdsOwn is asked last. It may accept an output just made for another input of
               // the run, as log.b2 and log.dat both lead to log.nme, so MadeBefore must rule that
               // out first.
               return NameTaken(path) && (isInput(path) || MadeBefore(path) || !holdsOwn(path));
           });
}

void OutputNames::Made(const std::string &name)
{
    struct stat info;
    if (::stat(name.c_str(), &info) == 0)
        made_.emplace_back(info.st_dev, info.st_ino);
}

bool OutputNames::MadeBefore(const std::string &path) const
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 &&
           std::find(made_.begin(), made_.end(), std::pair(info.st_dev, info.st_ino)) != made_.end();
}
