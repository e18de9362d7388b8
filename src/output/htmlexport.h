#pragma once
// The HTML export ("ホームページ作成"): the marked cards as web pages with their
// pictures and sounds, and an entry on the folder's class menu page.

namespace output {

void mnumakehp_Click();

}  // namespace output
