#include "platform/backend/web_packs.h"

#include <emscripten.h>

#include <set>
#include <string>

// Waits for the page's fetch of the pack (a Promise of whether its files are
// in the data folder now).
EM_ASYNC_JS(int, FetchPackFiles, (const char* code),
            { return (await Module['qezFetchPack'](UTF8ToString(code))) ? 1 : 0; });

namespace web_packs {
namespace {

std::set<std::string, std::less<>> present;

}  // namespace

bool MakePresent(std::string_view code) {
  if (present.contains(code)) return true;
  const std::string name(code);
  if (FetchPackFiles(name.c_str()) == 0) return false;
  present.insert(name);
  return true;
}

}  // namespace web_packs
