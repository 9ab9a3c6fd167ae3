#pragma once
// The running program: the decoders and the eleven windows, created in their
// order at start. The main window goes first at the end, because it writes
// the settings that the other windows' state feeds.

#include "decoders.h"
#include "windows.h"

#include <QString>

#include <memory>

class Program {
public:
    Program();
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    Windows windows;
    Decoders &decoders() { return *decoders_; }

private:
    std::unique_ptr<Decoders> decoders_;
};
