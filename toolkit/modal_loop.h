#pragma once
// Shows a window modally: the rest of the program takes no input until the
// window hides itself, and the call returns then.

class QWidget;

void ShowModal(QWidget *window);
