// The side NMEA file of a played or recorded binary stream: where it goes,
// and what the status line says when it could not be written whole.

#include "record_file_name.h"
#include "recorder.h"
#include "side_file_check.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

// The recording's own side name, unless something there is not this
// program's conversion of the recording (an NMEA recording of the same base
// name, the recording itself): then the first numbered name that is free
// or holds that conversion, so that repeated plays do not pile up files.
QString Recorder::PlaybackSideFile() const
{
    const QFileInfo recording(fileName_);
    const std::string recordingPath = QFile::encodeName(fileName_).toStdString();
    const Protocol protocol = protocol_;
    const std::string name =
        FreeRecordFileName(SideFileNameOf(recordingPath), [&](const std::string &candidate) {
            if (QFileInfo(QFile::decodeName(candidate.c_str())) == recording)
                return true;
            return NameTaken(candidate) && !HoldsConversionOf(candidate.c_str(), recordingPath.c_str(), protocol);
        });
    return QFile::decodeName(name.c_str());
}

void Recorder::OpenSideFile(const QString &name)
{
    if (!sideWriter_.Open(QFile::encodeName(name).constData()) && streamNote_.isEmpty())
        streamNote_ = "Side file " + name + " cannot be written";
}

// A failure of any write to the side file, or of its closing, shows when
// the stream ends; the stream itself goes on.
void Recorder::CloseSideFile()
{
    if (!sideWriter_.IsOpen() || sideWriter_.Close() || !streamNote_.isEmpty())
        return;
    const int error = sideWriter_.Error();
    streamNote_ = error == ENOSPC || error == EDQUOT || error == EFBIG ? "Side file incomplete: disk is full"
                                                                       : "Side file write error";
}
