// R1: the media player as the window sees it. Only set source, play, loop
// and showing its container are ever sent.
#pragma once

#include "runtime/form/Controls.h"
#include "runtime/form/Services.h"

#include <string>

namespace media {

class RealAudio : public form::PlayerHost {
public:
    RealAudio(std::string name, form::Control* parent, form::PlayerService& player)
        : form::PlayerHost(std::move(name), parent), player_(player) {}

    void SetSource(const std::string& path) { player_.setSource(path); }
    void DoPlay() { player_.play(); }
    void SetLoop(bool on) { player_.setLoop(on); }

private:
    form::PlayerService& player_;
};

} // namespace media
