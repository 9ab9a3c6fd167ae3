#pragma once
// Why a port did not open, as the status line says it: short, and with what
// the user can do about it.

#include "serial_port.h"

#include <QString>

// name: the port's name in the list ("ttyUSB0"); "NONE" when none is chosen.
// The group to join is that of the device in deviceFolder.
QString PortFailureText(const QString &name, PortResult result, const QString &deviceFolder = "/dev");
