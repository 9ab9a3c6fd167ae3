#pragma once
// Signal-to-noise bars of the satellites in view, coloured by system, drawn
// from the visual window's satellite table.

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
    // One bar with its ratio and satellite label, on the picture only.
    void DrawBar(int index, int snr, int system, int number);
    // The scale and one bar per non-empty table entry.
    void DrawBars();
    // DrawBars at the next repaint: the satellite table may change several
    // times within one chunk of data.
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
