#pragma once
// Washing_Scene_script: the controller of the cut scene and the washing scene. Its start reads the
// route in the game record: "Cut" drives the dirty, sad vehicle into the bay and loads the washing
// scene; "Washing" dresses the vehicle, drives it in crying and drops the tool bar and Next button
// in. The two presses of Next (Finish) rinse the vehicle and then send it on to the finish scene.
//
// Per-vehicle arrays are indexed by the vehicle index (every position of Vehcicle_Array whose
// sprite is named Car_Name). The vehicle's children by index are the contract with the scene
// files: 0 and 1 the wheels, 2 the third wheel, 3 the dirt layer, 4 the overlay (second dirt layer
// in the cut scene, water in the washing scene). A short array, a missing child or a missing named
// object gives one error line and that step is skipped.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/particles/particle_system.h"
#include "game/canvas/layers/layer_listener.h"

namespace cw {
class Registry;
}

// It is the layer controllers' listener (layer_reports.cpp): their progress ends the wash stages,
// their paint and sticker choices close the panels.
class Washing_Scene_script : public cw::Behaviour, public LayerListener {
 public:
  cw::Handle<cw::GameObject> vehicle;
  cw::Handle<cw::GameObject> Dull_Screen;             // unused
  cw::Handle<cw::GameObject> Backpopup;               // unused
  cw::Handle<cw::GameObject> Clean_obj;               // sponge
  cw::Handle<cw::GameObject> Clean_obj2;              // shower
  cw::Handle<cw::GameObject> Clean_obj3;              // brush
  cw::Handle<cw::GameObject> Dark_screen;             // dims the screen under a customisation panel
  std::vector<cw::Handle<cw::Sprite>> Objects_Array;  // unused
  std::vector<cw::Handle<cw::Sprite>> Objects_Array2;  // unused
  std::vector<cw::Handle<cw::Sprite>> Vehcicle_Array;  // names matched against Car_Name
  std::vector<cw::Handle<cw::Sprite>> VWater_Array;    // child 4 in the washing scene
  std::vector<cw::Handle<cw::Sprite>> Vdirt_Array;     // child 3
  std::vector<cw::Handle<cw::Sprite>> Tdirt_array;     // child 4 in the cut scene
  std::vector<cw::Handle<cw::Texture>> VDirt_Array;    // source of DirtR_canvas
  std::vector<cw::Handle<cw::Texture>> VSoap_Array;  // source of Soap_Canvas child 0, Soap_Rcanvas
  std::vector<cw::Handle<cw::Texture>> TDirt_Array;  // source of TD_canvas
  std::vector<cw::Handle<cw::GameObject>> Panel_Array;     // paint panels; wheel panel at 11
  std::vector<cw::Handle<cw::GameObject>> Sticker_PArray;  // sticker panels
  std::vector<cw::Vec2> Wheel1_pos;
  std::vector<cw::Vec2> Wheel2_pos;
  std::vector<cw::Vec2> Wheel3_pos;  // [0] firetruck, [1] truck: not per vehicle
  std::vector<cw::Vec2> VDirt_pos;
  std::vector<cw::Vec2> VSoap_pos;
  std::vector<cw::Vec2> SoapR_pos;
  std::vector<cw::Vec2> VWater_pos;
  std::vector<cw::Vec2> VPaint_pos;
  std::vector<cw::Vec2> Pcanvas_pos;
  std::vector<cw::Vec2> Spaint_pos;
  std::vector<cw::Vec2> Spaint_scale;
  std::vector<cw::Vec2> TD_pos;  // a scale, despite the name
  std::vector<cw::Vec2> TC_pos;
  std::vector<cw::Vec2> DirtR_pos;
  cw::Handle<cw::GameObject> Transition_Scene;  // child 0 carries the arrival animator
  cw::Handle<cw::GameObject> WashScene_obj;
  cw::Handle<cw::GameObject> Loading_obj;
  cw::Handle<cw::GameObject> DirtR_canvas;
  cw::Handle<cw::GameObject> Soap_Canvas;
  cw::Handle<cw::GameObject> Soap_Rcanvas;
  cw::Handle<cw::GameObject> Sticker_canvas;
  cw::Handle<cw::GameObject> TD_canvas;
  bool Soap_helper = false;
  bool Shower_helper = false;
  bool brush_helper = false;
  bool sticker_helper = false;
  bool paint_helper = false;
  bool Msoap_helper = false;
  bool Mshower_helper = false;
  bool Mbrush_helper = false;
  bool Main_helper = false;

 private:
  int32_t count = 0;  // completed first passes of Finish
  int32_t save = 0;   // vehicle index of the last match

 public:
  cw::Handle<cw::GameObject> Paint;  // unused
  cw::Handle<cw::GameObject> Paint_canvas;
  cw::Handle<cw::GameObject> selected_object;  // unused
  cw::Handle<cw::GameObject> obj1;             // hidden by `wait`
  cw::Handle<cw::GameObject> obj2;             // unused
  std::vector<cw::Handle<cw::GameObject>> Happy;
  std::vector<cw::Handle<cw::GameObject>> Sad;
  std::vector<cw::Handle<cw::GameObject>> cry;
  std::vector<cw::Vec2> V_pos;                              // unused
  std::vector<cw::Handle<cw::ParticleSystem>> V_particles;  // unused
  std::vector<cw::Handle<cw::GameObject>> mud;              // unused
  std::vector<cw::Handle<cw::GameObject>> expressions;      // unused

  // The start is a sequence: one branch per route.
  void Start() override;
  // Brings the Next button in once, when the three wash stages have ended.
  void Update() override;

  // The arrival without banner and with a longer transition; nothing in the game starts it.
  cw::Sequence wait();
  // Starts `wait` (a button operation, for scene data that wants it).
  void StartWait() { StartSequence(wait()); }
  // Cut scene's skip button.
  void Skip_btn();
  // Each press starts Finish: the rinse on the first, the exit to the finish scene on the second.
  void Next_btn();
  // Abandons the wash for the main menu.
  void Back_btn();
  // Customisation panels (panels.cpp): the paint, sticker and wheel buttons of "TobBar2", the
  // rim buttons of the wheel panel and the three panels' close buttons.
  void Panelopen_fun();
  void Sticker_Panel();
  void Wheel_panel();
  void Wheel_selection();
  void PClose_btn();
  void SClose_btn();
  void WClose_btn();

  cw::Sequence Finish();

  // Tool bar buttons: each slides its tool in beside the vehicle (and the previous one out),
  // records the tool under "TOOL" and logs the press. They do not check the stage: which button
  // can be pressed is the buttons' enabled state, switched by the stage ends.
  void Spong_fun();
  void Shower_fun();
  void Brush_fun();
  // The timed end of the soap stage (Soap_wait), for scene data that binds a button to it.
  void soap();
  cw::Sequence Soap_wait();

  // LayerListener: the stage ends of the erase step, the paint and sticker choices.
  void OnLayerErased(EarseController& layer) override;
  void OnScribbleChosen(ScribbleImageController& layer, Choice choice) override;

  int32_t finishPasses() const { return count; }
  int32_t savedVehicle() const { return save; }

 private:
  enum class SetUp { kCut, kWashing };
  cw::Sequence Arrive();
  cw::Sequence CutBranch();
  cw::Sequence WashingBranch();
  cw::Sequence FirstPass();
  cw::Sequence ExitPass();
  // The vehicle set-up for every match of Car_Name.
  void SetUpVehicle(SetUp kind, bool showHappy);
  void SetUpVehicleAt(int i, SetUp kind, bool showHappy);
  // Tool bar and Next button drop in; the wheels stop.
  void BringInBars();
  void SetFace(const std::vector<cw::Handle<cw::GameObject>>& faces, const char* field, bool on);
  // The three stage ends, each run once (its flag guards it), from the layer that got there.
  void SpongeStageEnd(EarseController& layer);
  void ShowerStageEnd(EarseController& layer);
  void BrushStageEnd(EarseController& layer);
};

void RegisterWashingScene(cw::Registry& r);
