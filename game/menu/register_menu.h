#pragma once
namespace cw {
class Registry;
}
// Scene-file types of the start scene and the main menu: Loading1 and MainMenu_Script.
void RegisterMenuComponents(cw::Registry& r);
