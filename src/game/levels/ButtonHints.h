#pragma once
// Which control to press next, shown through the button hints (DetectionMine, whose
// m_Buttons are 0 the machine switch and 1 the mount button):
//  - the mount button while the driven vehicle stands in the zone of the loose machine
//    the guide aims at;
//  - the machine switch while the vehicle heads for a field with its working machine
//    (a mounted implement, or the harvester itself) switched off;
//  - nothing otherwise.
// It speaks to the hint only when its choice changes, so a hint that the machinery or
// a scripted event starts stands until the next change. Sits after the ObjectiveGuide
// on the same object, so it reads the guide's look of the same frame.
#include "platform/runtime/Engine.h"

namespace game {

class ButtonHints : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ButtonHints";
    static void bind(furrow::Binder<ButtonHints>& b);

    static constexpr int kNone = -1;
    static constexpr int kMachineSwitch = 0;
    static constexpr int kMount = 1;

    int showing = kNone;   // the button of m_Buttons hinted now

    void lateUpdate() override;

    // What should be hinted now, from the guide and the driven vehicle.
    static int wanted();
};

}  // namespace game
