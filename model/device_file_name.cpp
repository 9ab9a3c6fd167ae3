#include "device_file_name.h"
#include "tcp_port.h"

#include <QFileInfo>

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
    // The port's number: the entry's name from its fourth character, "USB0"
    // of "ttyUSB0"; of a device path, the name of the device it leads to,
    // "ACM0" of a link to /dev/ttyACM0, "7" of /dev/pts/7; of a network
    // address, its port number.
    const QString port = portEntry.section(' ', 0, 0);
    QString number;
    if (port.startsWith(TcpAddressPrefix)) {
        number = port.section(':', -1);
    } else if (port.startsWith('/')) {
        const QString device = QFileInfo(port).canonicalFilePath();
        number = QFileInfo(device.isEmpty() ? port : device).fileName();
        if (number.startsWith("tty"))
            number.remove(0, 3);
    } else {
        number = port.mid(3);
    }
    return word + "_c" + SafeWord(number) + extension;
}
