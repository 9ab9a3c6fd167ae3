#pragma once
// Options window: the capacity of the point history, which takes effect at
// the history's next reset (play, record or clear), and the NMEA server,
// which takes effect at once.

#include "flat_speed_button.h"
#include "masked_edit.h"
#include "tool_form.h"
#include "accuracy_session.h"
#include "nmea_serving.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

class TOptionsForm : public ToolForm {
    Q_OBJECT
public:
    TOptionsForm(AccuracySession &session, NmeaServing &serving);

    void FormShow();
    // Takes the typed capacity into the history's capacity setting and the
    // server's setting into the server, and closes; an address that is not
    // [ADDRESS:]PORT keeps the window open.
    void onButtonClick(QObject *sender);
    // Closes without change.
    void offButtonClick(QObject *sender);

    QLabel *StaticText1, *Label1;
    MaskedEdit *PointsEdit;
    QCheckBox *ServeCheckBox;
    QLineEdit *ServeAddressEdit;
    FlatSpeedButton *onButton, *offButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    AccuracySession &session_;
    NmeaServing &serving_;
};
