#include "main_form.h"
#include "platform_choice.h"
#include "program.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>
#include <memory>

// Errors that escape an event handler are shown and the program goes on;
// the message does not hold up the event loop.
class TalvenorApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            ShowError(e.what());
        } catch (...) {
            ShowError("");
        }
        return false;
    }

private:
    static void ShowError(const char *text)
    {
        auto *box = new QMessageBox(QMessageBox::Critical, "TALVENOR", QString::fromLocal8Bit(text));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    }
};

int main(int argc, char **argv)
{
    ApplyPlatformChoice();
    TalvenorApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    // A failure while the windows are made ends the program, but not silently.
    std::unique_ptr<Program> program;
    try {
        program = std::make_unique<Program>();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "talvenor: the windows could not be made: %s\n", e.what());
        return 1;
    }
    TMainForm *mainForm = program->windows.MainForm;
    if (argc > 1)
        mainForm->SetStartupArgument(QString::fromLocal8Bit(argv[1]));
    mainForm->show();
    return app.exec();
}
