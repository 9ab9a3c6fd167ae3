#include "main_form.h"
#include "program.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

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
    TalvenorApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Program program;
    TMainForm *mainForm = program.windows.MainForm;
    if (argc > 1)
        mainForm->SetStartupArgument(QString::fromLocal8Bit(argv[1]));
    mainForm->show();
    return app.exec();
}
