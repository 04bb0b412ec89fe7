// A component for tests that writes every lifecycle call it receives into one shared journal, so a
// test can compare the whole order of calls across objects with one expected list.
#pragma once

#include <string>
#include <vector>

#include "platform/core/scene.h"

namespace platform::testing {

std::vector<std::string>& Journal();

class Recorder : public Component {
public:
    std::string label;  // defaults to the object's name

    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void OnPause(bool paused) override { Note(paused ? "pause" : "resume"); }

    bool recordUpdates = false;

private:
    void Note(const char* what);
};

}  // namespace platform::testing
