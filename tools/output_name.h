#pragma once
// Where an output of talvenor-convert goes: beside its input, under the
// input's name up to its first "." and the output's extension ("rec.b2"
// gives "rec.nme"). A file there is written over only when it is this tool's
// earlier output of the same input; otherwise the output goes to the first
// name numbered as the recorder numbers its files ("rec_n01.nme",
// "rec_n02.nme", ...) that is free or holds that output, so that reruns
// reuse it. Outputs of one run never share a file, and no output goes into
// an input.

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// "dir/log.2025.b2" with "nme" gives "dir/log.nme"; a name without a dot
// gets "." and the extension. Dots of folders do not count.
std::string OutputNameOf(const std::string &input, const char *extension);

class OutputNames {
public:
    // The name for the output of `input` with `extension`, where
    // holdsOwn(name) tells whether the file there is this tool's output of
    // `input`; "" when OutputNameOf(input) is the input itself.
    std::string Choose(const std::string &input, const char *extension,
                       const std::function<bool(const std::string &)> &holdsOwn) const;
    // The output just opened at `name`: no later output of the run goes there.
    void Made(const std::string &name);

private:
    bool MadeBefore(const std::string &path) const;

    std::vector<std::pair<dev_t, ino_t>> made_;
};
