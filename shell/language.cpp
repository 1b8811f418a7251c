#include "shell/language.h"

#include <cctype>
#include <cstdlib>

#include "host/options.h"
#include "pictures/picture_store.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "shell/choices.h"
#include "shell/startup.h"
#include "sound/voice.h"

LanguageRecord Language;

namespace {

// The match is exact, case included, which is why LocaleCode lowers its letters. The pointer
// returned points into texts::Packs, and LanguageRow relies on that to work out an index.
const texts::PackRecord* FindPack(std::string_view code) {
  for (const texts::PackRecord& pack : texts::Packs)
    if (pack.code == code) return &pack;
  return nullptr;
}

// "he, en, ..." : the codes of the packs built in, the default first.
std::string PackCodes() {
  std::string codes;
  for (const texts::PackRecord& pack : texts::Packs)
    codes += (codes.empty() ? "" : ", ") + std::string(pack.code);
  return codes;
}

std::string MachineLocaleCode() {
  return language::LocaleCode(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"));
}

void PutPackInUse(const texts::PackRecord& pack) {
  Language.Pack = &pack;
  texts::Current = *pack.texts;
  Voice.ClipFolder = &pack == &texts::Packs[0] ? "" : "lang/" + std::string(pack.code) + "/";
  Pictures.PackFolder = Voice.ClipFolder;
  startup::SetUpperFont(machine::FarAddress(pack.glyphs));
  backend::ShowingPack(pack.code);
}

// The pack start-up chose, or, when its files cannot be had, the default
// pack, with its texts and glyphs even should its files be missing too (they
// are built in; only its clips would be silent).
void StartInPack(const texts::PackRecord& pack) {
  if (UseLanguage(pack.code)) return;
  const texts::PackRecord& fallback = texts::Packs[0];
  if (&pack != &fallback) {
    program::Complain("the language pack '%s' cannot be had now, so %s for now",
                      std::string(pack.code).c_str(), std::string(fallback.code).c_str());
    if (UseLanguage(fallback.code)) return;
  }
  program::Complain("the language pack '%s' cannot be had now: its words stay silent",
                    std::string(fallback.code).c_str());
  PutPackInUse(fallback);
}

}  // namespace

bool UseLanguage(std::string_view code) {
  const texts::PackRecord* pack = FindPack(code);
  if (pack == nullptr || !backend::MakePackPresent(pack->code)) return false;
  PutPackInUse(*pack);
  return true;
}

settings_more::Row LanguageRow() {
  settings_more::Row row;
  row.label = texts::MoreLanguage;
  for (const texts::PackRecord& pack : texts::Packs) row.values.emplace_back(pack.name);
  row.current = [] { return static_cast<int>(Language.Pack - texts::Packs.data()); };
  row.choose = [](int index) {
    const int now = static_cast<int>(Language.Pack - texts::Packs.data());
    const int count = static_cast<int>(texts::Packs.size());
    const int at = language::PackToStepTo(count, now, index, [](int i) {
      return UseLanguage(texts::Packs[static_cast<size_t>(i)].code);
    });
    if (at != now) Choices.Language = texts::Packs[static_cast<size_t>(at)].code;
  };
  return row;
}

void ChooseLanguage(bool first_run) {
  const bool asks_locale =
      language::ReadsLocale(Choices.Language, first_run, CurrentOptions().headless);
  if (!asks_locale) {
    const std::string& code = Choices.Language;
    const texts::PackRecord* pack = code.empty() ? &texts::Packs[0] : FindPack(code);
    if (pack == nullptr) {
      program::Complain("no language pack '%s'; the packs are %s", code.c_str(),
                        PackCodes().c_str());
      pack = &texts::Packs[0];
    }
    StartInPack(*pack);
    return;
  }
  const language::LocalePack chosen = language::PackOfTheLocale();
  StartInPack(*chosen.pack);
  // English standing in for the locale's language is not the family's:
  // `auto` has later runs ask the locale again, and find its pack once it is
  // installed (without it, a later run finds a set.dat and speaks Hebrew).
  // What the locale chose is kept even when its files could not be had yet.
  if (Choices.Language.empty()) {
    Choices.Language = chosen.kept ? std::string(chosen.pack->code) : "auto";
    SaveChoices();
  }
}

namespace language {

bool ReadsLocale(std::string_view chosen, bool first_run, bool headless) {
  return chosen == "auto" || (chosen.empty() && first_run && !headless);
}

std::string LocaleCode(const char* lc_all, const char* lc_messages, const char* lang) {
  const char* value = nullptr;
  // The first value that is set decides, even if it names no language: LC_ALL=C with LANG=ru_RU
  // gives an empty code, not "ru".
  for (const char* v : {lc_all, lc_messages, lang})
    if (v != nullptr && *v != '\0') {
      value = v;
      break;
    }
  if (value == nullptr) return "";
  std::string code;
  // Stops at the first character that is not a letter, so "C.UTF-8" becomes "c" and counts as no
  // language. The cast matters because isalpha is undefined for negative char values.
  for (const char* c = value; std::isalpha(static_cast<unsigned char>(*c)); ++c)
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
  if (code == "c" || code == "posix") return "";
  return code;
}

namespace {

// The pack a locale's language code (LocaleCode) gives: the default pack for
// none ("C", "POSIX", unset), the pack of that code, or, for a language
// without a pack, English (the default pack where there is no English),
// which is then not kept.
LocalePack PackForLocale(std::string_view locale_code) {
  if (locale_code.empty()) return {&texts::Packs[0], true};
  if (const texts::PackRecord* pack = FindPack(locale_code)) return {pack, true};
  const texts::PackRecord* english = FindPack("en");
  return {english != nullptr ? english : &texts::Packs[0], false};
}

}  // namespace

int PackToStepTo(int count, int now, int wanted, const std::function<bool(int)>& use) {
  // A step backwards asks for the pack before; any other for the next.
  const int by = count > 2 && wanted == (now + count - 1) % count ? -1 : 1;
  for (int at = wanted; at != now; at = ((at + by) % count + count) % count)
    if (use(at)) return at;
  return now;
}

LocalePack PackOfTheLocale() {
  const std::string locale = MachineLocaleCode();
  const LocalePack chosen = PackForLocale(locale);
  if (!chosen.kept)
    program::Complain("no language pack for the locale's '%s', so %s for now; the packs are %s",
                      locale.c_str(), std::string(chosen.pack->code).c_str(), PackCodes().c_str());
  return chosen;
}

}  // namespace language
