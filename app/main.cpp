#include "main_form.h"
#include "program.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

// Errors that escape an event handler are shown and the program goes on.
class TalvenorApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            QMessageBox::critical(nullptr, "TALVENOR", e.what());
        } catch (...) {
            QMessageBox::critical(nullptr, "TALVENOR", "");
        }
        return false;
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
