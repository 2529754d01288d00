#pragma once
// trigger_script: a tool that touches an object tagged "mud" splashes it once (its collider goes,
// its child 0's particles play). Sound_script keeps its object (the sound) across scene loads.
// Trigger_particles marks particle objects and does nothing.

#include "engine/core/behaviour.h"

namespace cw {
class Registry;
}

class trigger_script : public cw::Behaviour {
 public:
  void OnTriggerEnter(cw::Collider& other) override;
};

class Trigger_particles : public cw::Behaviour {};

class Sound_script : public cw::Behaviour {
 public:
  void Start() override;
};

void RegisterContacts(cw::Registry& r);
