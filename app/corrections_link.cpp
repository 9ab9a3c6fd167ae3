/*
 * Starts and stops the NTRIP corrections feed that the corrections window asks for. Connect checks
 * the address and settles the password, then starts the feed at once or waits for the secret
 * store's answer; both ways end in StartFeed. From then on a timer hands the feed's counts to the
 * window. The counter lookups_ ties a pending answer to the Connect that asked for it.
 */
#include "corrections_link.h"

#include "corrections_form.h"
#include "recorder.h"

#include <cstring>

namespace {

// The secret store keeps a password by caster and user, whatever the mountpoint.
QString CasterKey(const NtripUrl &url) { return QString::fromStdString("ntrip://" + HostAndPort(url)); }

} // namespace

CorrectionsLink::CorrectionsLink(Recorder &recorder, TCorrectionsForm &form) : recorder_(recorder), form_(form)
{
    connect(&form_, &TCorrectionsForm::ConnectRequested, this, &CorrectionsLink::Connect);
    connect(&form_, &TCorrectionsForm::DisconnectRequested, this, &CorrectionsLink::Disconnect);
    connect(&countsTimer_, &QTimer::timeout, this, [this] { form_.ShowCounts(feed_->CountsLine()); });
}

CorrectionsLink::~CorrectionsLink() = default;

void CorrectionsLink::Connect(const QString &address, const QString &typedPassword)
{
    NtripUrl url;
    if (!ParseNtripUrl(address.toStdString(), url) || url.mount.empty()) {
        form_.ShowState("NTRIP: give the address as ntrip://[USER@]HOST[:PORT]/MOUNT");
        return;
    }
    // A password in the address wins over the typed one. It moves to the password field and is
    // cleared from url before the address is written back to the window.
    QString password = typedPassword;
    if (!url.password.empty()) {
        password = QString::fromStdString(url.password);
        url.password.clear();
        form_.PasswordEdit->setText(password);
    }
    form_.AddressEdit->setText(QString::fromStdString(PrintableUrl(url)));
    form_.ShowWanted(true);
    // Counted even when no lookup follows, so that an answer still pending from an earlier Connect
    // cannot replace the feed started here.
    const int lookup = ++lookups_;
    if (url.user.empty() || !password.isEmpty()) {
        if (!password.isEmpty()) {
            url.password = password.toStdString();
            secrets_.Store(CasterKey(url), QString::fromStdString(url.user), password, [this](const QString &reason) {
                if (!reason.isEmpty())
                    recorder_.ShowStatus("Password not kept: " + reason);
            });
        }
        StartFeed(url);
        return;
    }
    form_.ShowState("NTRIP: looking up the password");
    // The answer may come after this method has returned, so the lambda holds its own copy of url;
    // mutable lets it put the password in.
    secrets_.Lookup(CasterKey(url), QString::fromStdString(url.user),
                    [this, lookup, url](std::optional<QString> found, const QString &reason) mutable {
                        if (lookup != lookups_)
                            return;
                        if (!found) {
                            form_.ShowWanted(false);
                            form_.AskPassword(QString::fromStdString("NTRIP: type the password of " + url.user) +
                                              " (" + reason + ")");
                            return;
                        }
                        url.password = found->toStdString();
                        StartFeed(url);
                    });
}

void CorrectionsLink::StartFeed(const NtripUrl &url)
{
    NtripClientOptions options;
    options.url = url;
    feed_ = std::make_unique<CorrectionFeed>(recorder_, options, false);
    // Connected before Start, so that a state announced during the start reaches the window.
    connect(feed_.get(), &CorrectionFeed::Said, &form_, &TCorrectionsForm::ShowState);
    // Start reports a failure as a negative errno value, hence the sign change for strerror.
    if (const int error = feed_->Start(); error != 0) {
        feed_.reset();
        form_.ShowWanted(false);
        form_.ShowState(QString("NTRIP: cannot start: ") + std::strerror(-error));
        return;
    }
    form_.ShowCounts({});
    countsTimer_.start(CountsIntervalMs);
}

void CorrectionsLink::Disconnect()
{
    ++lookups_;
    // The timer's tick dereferences feed_, so the timer stops before the feed is destroyed.
    countsTimer_.stop();
    feed_.reset();
    form_.ShowWanted(false);
    form_.ShowState("NTRIP: not connected");
    form_.ShowCounts({});
}
