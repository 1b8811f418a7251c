// The language the program writes and speaks: one of the packs built in
// (data/lang/CODE/), chosen once at start-up.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "data/texts.h"
#include "shell/settings_more.h"

struct LanguageRecord {
  const texts::PackRecord* Pack = &texts::Packs[0];  // the pack in use
};
extern LanguageRecord Language;

// Chooses the pack for this run and puts it in use: the option, then
// qez.conf's language (both in Choices.Language), then, on a first run (no
// settings file the program stored yet) or for `auto`, the locale
// (language::PackOfTheLocale); then the default pack. A first run's choice
// from the locale is written into qez.conf, so the next run keeps it, unless
// the locale's language has no pack: then English is used, a line on stderr
// names the packs, and qez.conf keeps `auto`, no language, so a later run
// asks the locale again and finds the pack once it is installed. A headless
// run reads the locale only for `auto`. A code chosen that no pack has is
// named on stderr with the packs there are, and the default pack is used.
// Call after ReadSettings' file is known and ReadChoices.
void ChooseLanguage(bool first_run);

// Puts the pack of `code` in use: its texts, its glyphs in the upper-half
// font vector (start-up has saved the one before), its clips, the default
// pack's at the top of the data folder, another pack's in lang/CODE/, and
// there its own pictures (those with words on them), once the backend has
// made its files present (backend::MakePackPresent: the page fetches them,
// and may wait for them). False, and nothing changed, when no pack has that
// code or its files cannot be had (the page offline, the pack not kept). At
// start-up, a pack whose files cannot be had leaves the default pack in use,
// with a line on stderr.
bool UseLanguage(std::string_view code);

// The second settings page's row of the packs built in, each by its own
// name (the row shows the pack in use, in its glyphs): a step puts the pack
// in use at once and makes it qez.conf's language. A pack whose files
// cannot be had is passed over for the next one in the step's direction
// (offline, the row offers only the packs the page keeps); when none can,
// the row stays on the pack in use.
settings_more::Row LanguageRow();

namespace language {

// Whether the locale chooses: asked for (`auto`), or a first run with no
// language chosen, outside a headless run.
bool ReadsLocale(std::string_view chosen, bool first_run, bool headless);

// The pack's code the locale names: the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty, its language part ("ru" of
// "ru_RU.UTF-8"); empty for "C", "POSIX" or none. Arguments may be null.
std::string LocaleCode(const char* lc_all, const char* lc_messages, const char* lang);

// The pack a locale gives; not `kept` when it stands in for a language
// without a pack: nothing remembers it as the family's language.
struct LocalePack {
  const texts::PackRecord* pack;
  bool kept;
};
// The pack this machine's locale gives (LocaleCode of the environment), with
// a line on stderr naming the packs when its language has none.
LocalePack PackOfTheLocale();

// Where a step of the language row of `count` packs lands (pure): from pack
// `now` to pack `wanted` (the one after, or before), the first pack from
// `wanted` on in the step's direction that `use` puts in use, or `now` when
// none does before the row comes round to it again.
int PackToStepTo(int count, int now, int wanted, const std::function<bool(int)>& use);

}  // namespace language
