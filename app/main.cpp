#include "app/Form1.h"
#include "runtime/form/Input.h"
#include "runtime/mpv/MpvPlayer.h"
#include "runtime/qt/Backend.h"
#include "runtime/qt/QtServices.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    qtrt::NoDisplayExit noDisplay;
    QApplication app(argc, argv);
    noDisplay.release();
    qtrt::setupApplication(app);

    auto player = std::make_unique<mpvrt::MpvPlayer>();
    qtrt::QtShell shell;
    qtrt::QtMessageBox box;
    // While the question is open the window takes no input.
    form::Modality modality;
    form::ModalMessageBox messageBox(box, modality);
    qtrt::QtWindowSystem windowSystem;
    qtrt::QtClock clock;
    qtrt::QtTextMeasure measure;
    form::Services services{*player, shell, messageBox, windowSystem, clock, measure};
    // End leaves at once; the player goes first so the sound stops cleanly.
    windowSystem.beforeEnd = [&player] { player.reset(); };

    Form1 form(services);
    form::Input input(form, &modality);
    qtrt::Backend backend(form, form.timers, windowSystem, player.get(), &input);
    form.Load();
    if (!form.loaded()) return 0;
    form.Visible = true;
    const int rc = app.exec();
    backend.window().setObserverAll(nullptr);
    return rc;
}
