/*
 * Starts the program: answers the informational options, builds the application object and the
 * windows, hands a recording's name to the main window and runs the event loop. The steps of main
 * depend on their order, since help and version must work without a display and argv can be
 * searched for a file only after Qt has removed its own options. Exceptions from event handlers
 * end in notify, so the loop keeps running.
 */
#include "main_form.h"
#include "platform_choice.h"
#include "program.h"
#include "version.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstring>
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
        // After an exception the event counts as not handled.
        return false;
    }

private:
    static void ShowError(const char *text)
    {
        // Made on the heap without a parent: show returns at once, and the box deletes itself when
        // it is closed.
        auto *box = new QMessageBox(QMessageBox::Critical, "TALVENOR", QString::fromLocal8Bit(text));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    }
};

namespace {

void Usage(FILE *out)
{
    std::fprintf(out, "Usage: talvenor [FILE]\n"
                      "\n"
                      "Records a GNSS receiver's serial stream byte for byte, plays recordings\n"
                      "back and shows the navigation solution in the program's windows.\n"
                      "\n"
                      "  FILE       a recording to choose at start, with the protocol of its\n"
                      "             extension (\".nme\" NMEA, \".dat\" BINR, \".b2\" BINR2): its\n"
                      "             folder becomes the current folder, an NMEA recording plays\n"
                      "  --help     this text\n"
                      "  --version  the program's version\n");
}

} // namespace

int main(int argc, char **argv)
{
    // Answered before a display is needed.
    if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        Usage(stdout);
        return 0;
    }
    if (argc > 1 && !std::strcmp(argv[1], "--version")) {
        std::printf("talvenor %s\n", ReadVersionText());
        return 0;
    }
    // Qt picks its platform plugin while the application object is built, so this has to run
    // before it.
    ApplyPlatformChoice();
    TalvenorApplication app(argc, argv); // takes Qt's own options out of argv
    // Qt's options are gone by now: "-style fusion a.nme" has become "a.nme". A file whose name
    // starts with a dash can be given as "./-a.nme".
    if (argc > 1 && argv[1][0] == '-') {
        std::fprintf(stderr, "talvenor: unknown option '%s' (try --help)\n", argv[1]);
        return 2;
    }
    app.setApplicationVersion(ReadVersionText());
    app.setDesktopFileName("talvenor");
    app.setWindowIcon(QIcon::fromTheme("talvenor"));
    // The display windows come and go while the program runs; closing the main window ends it
    // through TMainForm::closeEvent.
    app.setQuitOnLastWindowClosed(false);
    // A failure while the windows are made ends the program, but not silently.
    std::unique_ptr<Program> program;
    // The widgets must not outlive the application object: program is declared after app and is
    // therefore destroyed first.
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
