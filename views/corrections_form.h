#pragma once
// The corrections window: the caster's address and password, Connect and
// Disconnect, and what comes of the connection: its state or why it failed,
// and the RTCM 3 messages counted with their rate. It knows no network: it
// asks for a connection and shows the texts it is given.

#include "tool_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TCorrectionsForm : public ToolForm {
    Q_OBJECT
public:
    TCorrectionsForm();

    void ConnectButtonClick(QObject *sender);
    void DisconnectButtonClick(QObject *sender);

    // The connection's state ("NTRIP: connected to ..." or a failure) and
    // its counts ("NTRIP: 1005 1077, 1.9 kB/s").
    void ShowState(const QString &text);
    void ShowCounts(const QString &text);
    // Connect while none is wanted, Disconnect while one is.
    void ShowWanted(bool wanted);
    // Puts the password field forward, saying why.
    void AskPassword(const QString &why);

    QLineEdit *AddressEdit, *PasswordEdit;
    QPushButton *ConnectButton, *DisconnectButton;
    QLabel *StateLabel, *CountsLabel;

signals:
    // The address as typed (a password in it is the caller's to take out)
    // and the password field's text.
    void ConnectRequested(const QString &address, const QString &password);
    void DisconnectRequested();
};
