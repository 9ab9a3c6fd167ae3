#pragma once
// Signal-to-noise bars of the satellites in view, coloured by system: each
// satellite a group of bars side by side, one per signal (L1 and L5, E1 and
// E5a, ...), its mark under them; a row under the marks names the signals.

#include "offscreen_bitmap.h"
#include "tool_form.h"
#include "receiver_state.h"

#include <QLabel>

class TSNRForm : public ToolForm {
    Q_OBJECT
public:
    explicit TSNRForm(const ReceiverState &state);

    void FormShow();
    // Clears the picture to the empty scale and shows it.
    void DrawGrid();
    // The scale and the bars of every satellite of the receiver's sky.
    void DrawBars();
    // DrawBars at the next repaint: the sky may change several times within
    // one chunk of data.
    void RequestBars();

    QLabel *SNRImage;
    QLabel *Label1, *Label2;

    // The colour behind the scale; bars of unknown systems take it too.
    QColor ButtonFace() const;

protected:
    void showEvent(QShowEvent *event) override;
    void Compose() override;

private:
    void ShowPicture();

    const ReceiverState &state_;
    OffscreenBitmap picture_;
    bool barsRequested_ = false;
};
