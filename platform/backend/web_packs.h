// The page's language packs: each pack's run-time files come as one file of
// the site, pack-CODE.data, fetched the first time the program asks for the
// pack (backend::MakePackPresent), while the program waits, and unpacked into
// the page's data folder (tools/web/pre.js, qezFetchPack). The page's
// service worker keeps each pack it has fetched for use without a network.
// Main flow only; the page's browser build only.
#pragma once

#include <string_view>

namespace web_packs {

// The page's backend::PackFetcher: true at once for a pack fetched before in
// this run; else fetches it, true once its files are in the data folder.
// False when it cannot be had (offline with the pack not kept, its file
// missing or damaged): the console says why and the page's notes say that
// the language is not kept for use without a network, in the page's words.
bool MakePresent(std::string_view code);

}  // namespace web_packs
