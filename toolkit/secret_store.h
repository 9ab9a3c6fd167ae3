#pragma once
// The desktop's secret store (the Secret Service, through libsecret): a
// password kept under the address it belongs to and its user, never in a
// file of ours. Every call answers later, on the window thread's event loop
// (libsecret's asynchronous calls run on the GLib main loop that Qt's event
// loop serves): nothing waits for the store. Where there is no store (no
// session bus, no Secret Service, an event loop without GLib) the answer
// says so.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class SecretStore : public QObject {
    Q_OBJECT
public:
    // The password found, or none with the reason (no password kept, or no store).
    using Found = std::function<void(std::optional<QString> password, const QString &reason)>;
    // Empty when kept, else the reason.
    using Kept = std::function<void(const QString &reason)>;

    explicit SecretStore(QObject *parent = nullptr);
    // Calls under way are cancelled: their answers are never given.
    ~SecretStore() override;

    // `address` is written without a password.
    void Lookup(const QString &address, const QString &user, Found found);
    void Store(const QString &address, const QString &user, const QString &password, Kept kept);

    struct Request;

private:
    Request *Begin();

    void *cancellable_; // a GCancellable, cancelled with the store
};
