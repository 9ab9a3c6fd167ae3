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
    QString port = portEntry.section(' ', 0, 0);
    if (port.startsWith(TcpAddressPrefix))
        return word + "_c" + SafeWord(port.section(':', -1)) + extension; // the network port's number
    if (port.startsWith('/')) {
        const QString device = QFileInfo(port).canonicalFilePath();
        port = QFileInfo(device.isEmpty() ? port : device).fileName();
        if (!port.startsWith("tty"))
            port.prepend("tty");
    }
    const QString number = SafeWord(port.mid(3));
    return word + "_c" + number + extension;
}
