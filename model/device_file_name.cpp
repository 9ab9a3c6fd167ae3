#include "device_file_name.h"

namespace {
// Letters, digits and "-_+." stay; everything else (separators, "..",
// control characters, blanks, quotes) is dropped.
QString SafeWord(const QString &text)
{
    QString word;
    for (const QChar c : text) {
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == '-' || c == '_' || c == '+' || c == '.'))
            word += c;
    }
    while (word.startsWith('.'))
        word.remove(0, 1); // no hidden files and no ".."
    return word;
}
} // namespace

QString DeviceFileName(const QString &deviceText, const QString &portEntry, const QString &extension)
{
    QString word = SafeWord(deviceText.section(' ', 0, 0));
    if (word.isEmpty())
        word = "receiver";
    // The port's number: the entry's name from its fourth character, "USB0" of "ttyUSB0".
    const QString number = SafeWord(portEntry.section(' ', 0, 0).mid(3));
    return word + "_c" + number + extension;
}
