#pragma once
// The corrections window's connection: the address typed there, its
// password (from the address, the window's field or the desktop's secret
// store, where a typed one is kept), and the feed from the caster while
// connected, whose state and counts go back to the window. The address
// field never keeps a password, and no text shows one.

#include "correction_feed.h"
#include "secret_store.h"

#include <QObject>
#include <QTimer>

#include <memory>

class Recorder;
class TCorrectionsForm;

class CorrectionsLink : public QObject {
    Q_OBJECT
public:
    static constexpr int CountsIntervalMs = 1000;

    CorrectionsLink(Recorder &recorder, TCorrectionsForm &form);
    ~CorrectionsLink() override;

    void Connect(const QString &address, const QString &typedPassword);
    void Disconnect();
    bool Connected() const { return feed_ != nullptr; }

private:
    void StartFeed(const NtripUrl &url);

    Recorder &recorder_;
    TCorrectionsForm &form_;
    SecretStore secrets_;
    std::unique_ptr<CorrectionFeed> feed_;
    QTimer countsTimer_;
    int lookups_ = 0; // a lookup answered after a later Connect or Disconnect is dropped
};
