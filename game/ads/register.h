#pragma once
namespace cw {
class Registry;
}
// Registers the advertising types for scene files: OrvelSDK and the test panel Sample.
void RegisterAdsComponents(cw::Registry& r);
