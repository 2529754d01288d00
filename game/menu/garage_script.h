#pragma once
// The garage scene (scenes/garage.json, opened by the menu's garage button): every kept wash
// (engine/settings/garage_table.h) as a card on a shelf, newest at the left, each with its date.
//
//   shelf     | a drag moves the cards with the finger; let go, they glide on and slow down; the
//             | row stops at its ends (the first card at the left edge, the last at the right)
//   tap       | a press and release that hardly moved opens that card's vehicle large (from its
//             | full photo, scaled down to the screen), with "photo" (saves that photo in the
//             | pictures folder, as the camera did) and a close button
//   parade    | the kept vehicles drive across the road one after the other, oldest first, to
//             | the parade track, their wheels turning as they roll, then the garage comes back
//   back      | (button, Escape, Android back) closes the large view, ends the parade, or goes
//             | back to the menu, whichever is up
//
// A kept wash whose picture is missing or does not decode shows the placeholder picture, with one
// error line when the garage opens. One whose photo file is missing or damaged shows (and saves)
// its card picture instead, with one error line the first time it is wanted. An empty garage
// shows the empty line instead of the shelf.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/texture.h"
#include "engine/ui/selectable.h"

namespace cw {
class Registry;
}

class Garage_script : public cw::Behaviour {
 public:
  // --- scene data
  cw::Handle<cw::GameObject> Garage_obj;    // the garage's own interface, hidden in the parade
  cw::Handle<cw::GameObject> Shelf;         // the strip the cards stand in (a Garage_shelf grip)
  cw::Handle<cw::GameObject> Content;       // the cards' parent, moved by the swipe
  cw::Handle<cw::GameObject> Empty_text;    // shown instead of the shelf when nothing is kept
  cw::Handle<cw::GameObject> Large_view;    // the large view, inactive at rest
  cw::Handle<cw::GameObject> Large_picture; // its RawImage
  cw::Handle<cw::GameObject> Large_date;    // its Text
  cw::Handle<cw::GameObject> Parade_obj;    // the road, inactive at rest
  cw::Handle<cw::GameObject> Lane;          // the parade's vehicles are made under it
  cw::Handle<cw::GameObject> Parade_btn;
  cw::Handle<cw::GameObject> Flash;         // a white full-screen image, inactive at rest
  cw::Handle<cw::GameObject> Shutter;       // its AudioSource plays the shutter
  cw::Handle<cw::Sprite> cardSprite;        // the card behind each picture
  cw::Handle<cw::Sprite> starSprite;        // a star the wash earned, on its card
  cw::Handle<cw::Sprite> noStarSprite;      // and one it did not
  cw::Handle<cw::Texture> placeholder;      // shown for a missing or damaged picture
  cw::Handle<cw::AudioClip> paradeTrack;
  cw::Handle<cw::AudioClip> garageTrack;    // played again when the parade is over

  float cardWidth = 400;     // logical pixels
  float cardHeight = 300;
  float cardGap = 40;
  float edgeMargin = 60;     // free space before the first card and after the last
  float tapSlop = 24;        // a press that moves less than this is a tap
  float glideDecay = 4;      // per second: how fast a let-go shelf slows down
  float paradeSpeed = 600;   // logical pixels per second
  float paradeSpacing = 1.6f;  // seconds between two vehicles setting off
  float paradeWidth = 560;   // a parade vehicle's width (its height follows the picture's)
  float paradeBounce = 8;    // how high the vehicles bob as they drive
  float flashSeconds = 0.4f;
  int photoWidth = 1280;     // the size the camera's photos have
  int photoHeight = 720;

  void Start() override;
  void Update() override;

  // Button operations.
  void Back_btn();
  void Photo_btn();
  void Parade_fun();
  void Close_large();
  void Open_large(int index);

  // From the shelf's grip (logical screen points).
  void Grab(cw::Vec2 screen);
  void Drag(cw::Vec2 screen);
  void Let_go(cw::Vec2 screen);

  // --- for the parade's and the shelf's readers (tests, diagnostics)
  int cards() const { return static_cast<int>(entries_.size()); }
  float offset() const { return offset_; }
  // The offset range: [minOffset(), 0]; 0 shows the first card at the left margin.
  float minOffset() const;
  bool paradeRunning() const { return parade_; }
  int largeIndex() const { return large_; }
  const std::string& lastPhoto() const { return lastPhoto_; }

 private:
  struct Wheel {
    std::string sprite;   // its rim ("rim_3": the picture "Rims/rim_3")
    float x, y, radius;   // fractions of the picture (see garage_keeper.h)
  };
  struct Kept {
    int64_t id = 0;
    std::string vehicle;
    std::string date;
    std::string png;                         // the stored picture ("" when missing)
    std::shared_ptr<cw::Texture> picture;    // decoded; null when it is missing or damaged
    std::shared_ptr<cw::Texture> cutout;     // the picture without its backdrop, for the road
    std::string photoFile;                   // the full photo ("" when the wash has none)
    bool photoFailed = false;                // it could not be read (said once)
    std::vector<Wheel> wheels;
    int stars = 0;  // 0: kept before stars, none shown
    cw::Handle<cw::GameObject> card;
  };
  struct Photo {
    std::string png;
    std::shared_ptr<cw::Texture> texture;  // null when there is none
  };
  struct Marcher {
    int entry = -1;
    cw::Handle<cw::GameObject> object;
    std::shared_ptr<cw::Texture> body;       // held while it drives
    std::vector<std::shared_ptr<cw::Texture>> art;  // its wheels' rims, at their size
    std::vector<std::pair<cw::Handle<cw::GameObject>, float>> wheels;  // with their radius (px)
    bool gone = false;
  };
  cw::Texture* PictureOf(const Kept& k) const;
  // The full photo of `k`, read now; none (with one error line, once) when it cannot be.
  Photo LoadPhoto(Kept& k);
  // The size `o` (a UI object) is drawn at, in output pixels.
  cw::Vec2 PixelSize(cw::GameObject& o) const;
  void MakeMarcher(Marcher& m);
  // A photo is in the pictures folder: say so, shutter and flash.
  void Saved(const std::string& path);
  void BuildShelf();
  void PlaceCards();
  void EndParade();
  void SetParadeMusic(cw::AudioClip* clip);

  std::vector<Kept> entries_;
  float offset_ = 0;
  float velocity_ = 0;
  bool held_ = false;
  bool moved_ = false;
  cw::Vec2 pressAt_{};
  cw::Vec2 lastAt_{};
  float heldOffset_ = 0;
  double lastDragTime_ = 0;
  int large_ = -1;
  bool parade_ = false;
  float paradeTime_ = 0;
  std::vector<Marcher> marchers_;  // oldest first; each made as its turn comes, dropped when past
  Photo largePhoto_;                        // the photo of the vehicle shown large
  std::shared_ptr<cw::Texture> largeShown_;  // it, scaled to the screen
  float flashLeft_ = 0;
  std::string lastPhoto_;
};

// The shelf's grip: a UI element over the shelf strip that hands its presses, drags and
// releases (the UI system sends them to the element under the finger) to the scene's
// Garage_script.
class Garage_shelf : public cw::Selectable {
 public:
  Garage_shelf();
  void OnPointerDown(cw::Vec2 screen) override;
  void OnPointerDrag(cw::Vec2 screen) override;
  void OnPointerUp(cw::Vec2 screen, bool overThis) override;
};

// The date a card shows: "24 Dec 2026, 10:30".
std::string GarageDate(const std::tm& local);
// `picture` with every pixel near the colour of its bottom-left pixel (the plain backdrop the
// picture was taken on) made transparent, so the vehicle alone drives on the road.
std::shared_ptr<cw::Texture> CutOutBackdrop(const cw::Texture& picture, int tolerance = 12);
// `picture` averaged down to `width` x `height` (each pixel the mean of the pixels it covers, each
// by how much of it it covers), so a large photo shown small stays sharp without the stair steps
// of a nearest-pixel pick. A size at or above the picture's returns a copy.
std::shared_ptr<cw::Texture> ScaleDown(const cw::Texture& picture, int width, int height);

// Opens the garage scene (the menu's garage button).
void OpenGarage();

void RegisterGarage(cw::Registry& r);
