#include "shell/language.h"

#include <cctype>
#include <cstdlib>

#include "host/options.h"
#include "pictures/picture_store.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "shell/choices.h"
#include "shell/startup.h"
#include "sound/voice.h"

LanguageRecord Language;

namespace {

const texts::PackRecord* FindPack(std::string_view code) {
  for (const texts::PackRecord& pack : texts::Packs)
    if (pack.code == code) return &pack;
  return nullptr;
}

std::string MachineLocaleCode() {
  return language::LocaleCode(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"));
}

}  // namespace

bool UseLanguage(std::string_view code) {
  const texts::PackRecord* pack = FindPack(code);
  if (pack == nullptr) return false;
  Language.Pack = pack;
  texts::Current = *pack->texts;
  Voice.ClipFolder = pack == &texts::Packs[0] ? "" : "lang/" + std::string(pack->code) + "/";
  Pictures.PackFolder = Voice.ClipFolder;
  startup::SetUpperFont(machine::FarAddress(pack->glyphs));
  return true;
}

settings_more::Row LanguageRow() {
  settings_more::Row row;
  row.label = texts::MoreLanguage;
  for (const texts::PackRecord& pack : texts::Packs) row.values.emplace_back(pack.name);
  row.current = [] { return static_cast<int>(Language.Pack - texts::Packs.data()); };
  row.choose = [](int index) {
    const texts::PackRecord& pack = texts::Packs[static_cast<size_t>(index)];
    Choices.Language = pack.code;
    UseLanguage(pack.code);
  };
  return row;
}

void ChooseLanguage(bool first_run) {
  const bool asks_locale =
      language::ReadsLocale(Choices.Language, first_run, CurrentOptions().headless);
  const std::string code = asks_locale ? MachineLocaleCode() : Choices.Language;
  if (!code.empty() && !UseLanguage(code)) {
    // A desktop in a language without a pack quietly gets the default one.
    if (!asks_locale)
      program::Complain("no language pack '%s'; the packs are %s", code.c_str(),
                        language::PackCodes().c_str());
    UseLanguage(texts::Packs[0].code);
  }
  if (asks_locale && Choices.Language.empty()) {
    Choices.Language = Language.Pack->code;
    SaveChoices();
  }
}

namespace language {

bool ReadsLocale(std::string_view chosen, bool first_run, bool headless) {
  return chosen == "auto" || (chosen.empty() && first_run && !headless);
}

std::string LocaleCode(const char* lc_all, const char* lc_messages, const char* lang) {
  const char* value = nullptr;
  for (const char* v : {lc_all, lc_messages, lang})
    if (v != nullptr && *v != '\0') {
      value = v;
      break;
    }
  if (value == nullptr) return "";
  std::string code;
  for (const char* c = value; std::isalpha(static_cast<unsigned char>(*c)); ++c)
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
  if (code == "c" || code == "posix") return "";
  return code;
}

std::string PackCodes() {
  std::string codes;
  for (const texts::PackRecord& pack : texts::Packs)
    codes += (codes.empty() ? "" : ", ") + std::string(pack.code);
  return codes;
}

}  // namespace language
