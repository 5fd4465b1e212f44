#include "app/Form1.h"
#include "runtime/form/Input.h"
#include "runtime/mpv/MpvPlayer.h"
#include "runtime/qt/Backend.h"
#include "runtime/qt/QtServices.h"

#include <QApplication>

#include <memory>
#include <system_error>
#include <thread>

#include <dlfcn.h>

namespace {

// Reading the font configuration is the longest step of the window's first
// measuring; it is done while Qt connects to the display instead. Qt's fonts
// come from fontconfig, loaded with Qt; where it is not, this does nothing.
std::thread readFontConfiguration() {
    try {
        return std::thread([] {
            if (auto* init = reinterpret_cast<int (*)()>(::dlsym(RTLD_DEFAULT, "FcInit")))
                init();
        });
    } catch (const std::system_error&) {
        return {};
    }
}

} // namespace

int main(int argc, char** argv) {
    std::thread fonts = readFontConfiguration();
    qtrt::NoDisplayExit noDisplay;
    QApplication app(argc, argv);
    noDisplay.release();
    qtrt::setupApplication(app);

    // libmpv is opened once the window is drawn; what Load asks of the
    // player meanwhile waits for it.
    auto player = std::make_unique<mpvrt::MpvPlayer>(nullptr, mpvrt::MpvPlayer::Later{});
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

    if (fonts.joinable()) fonts.join();
    Form1 form(services);
    form::Input input(form, &modality);
    qtrt::Backend backend(form, form.timers, windowSystem, player.get(), &input);
    player->startEngineOnceShown(backend.windowWidget());
    form.Load();
    if (!form.loaded()) return 0;
    form.Visible = true;
    const int rc = app.exec();
    backend.window().setObserverAll(nullptr);
    return rc;
}
