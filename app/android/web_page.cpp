// Off the browser there is no page: its hooks do nothing.

#include "app/web_page.h"

namespace WebPage {

void Attach() {}
void BeforeFrame() {}
void AfterFrame(cw::Engine&) {}
void Ended(int) {}

}  // namespace WebPage
