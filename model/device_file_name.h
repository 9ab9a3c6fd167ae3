#pragma once
// The record file name that a receiver's version text gives: its first word,
// "_c", the port's number and the extension. The word comes from outside, so
// only characters that are safe in a plain file name pass into it.

#include <QString>

QString DeviceFileName(const QString &deviceText, const QString &portEntry, const QString &extension);
