#pragma once
// Loads a reference track a piece per turn of the event loop, so that a long
// reference recording never holds the window thread.

#include "reference_loading.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class ReferenceTrackLoader : public QObject {
    Q_OBJECT
public:
    // The file's loaded track, or none with the message for the user.
    using Done =
        std::function<void(const QString &path, std::unique_ptr<ReferenceTrack> track, const QString &message)>;

    ReferenceTrackLoader(Done done, QObject *parent);

    // Starts loading `path`, ending a load under way. The kind comes from
    // the extension: a recording of its protocol, or a CSV track.
    void Start(const QString &path);

private:
    void Step();
    void End(const QString &message);

    Done done_;
    QTimer timer_;
    std::unique_ptr<ReferenceLoading> loading_;
    std::unique_ptr<ReferenceTrack> track_;
    QString path_;
};
