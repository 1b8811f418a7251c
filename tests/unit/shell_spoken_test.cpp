// Every question line and menu row has its clip among the committed ones.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "data/texts.h"
#include "shell/spoken.h"

namespace {

// Ties the question texts to the recorded clips in the source tree: each text is cut to 34
// characters, as the question line stores it, turned into a clip name, and the file looked up. A
// file counts only above 1000 bytes, so an empty one fails.
bool ClipExists(const std::string& name) {
  struct stat st;
  return ::stat((std::string(QEZ_SOURCE_DIR) + "/data/lang/he/clips/" + name).c_str(), &st) == 0 &&
         st.st_size > 1000;
}

TEST(Spoken, EachQuestionHasAClipOfItsOwn) {
  std::set<std::string> clips;
  for (std::string_view text :
       {texts::SizesBiggestQuestion, texts::SizesSmallestQuestion, texts::SectorsSameQuestion,
        texts::SectorsGapQuestion, texts::DialQuestion, texts::GroupsMissingQuestion,
        texts::GroupsSharedQuestion, texts::CountQuestion, texts::AddingSumQuestion,
        texts::AddingTotalQuestion}) {
    // As the question line holds it.
    const std::string clip = spoken::QuestionClip(text.substr(0, 34));
    EXPECT_TRUE(ClipExists(clip)) << clip;
    clips.insert(clip);
  }
  // A set drops duplicates, so ten entries prove that no two questions share a clip.
  EXPECT_EQ(clips.size(), 10u);
  // A text that is no question yields an empty name.
  EXPECT_EQ(spoken::QuestionClip(texts::HelpTitle), "");
  for (const char* name : {"q9.voc", "m1.voc", "m2.voc", "m3.voc", "m4.voc", "m5.voc", "m6.voc",
                           "m7.voc", "m8.voc", "m9.voc"})
    EXPECT_TRUE(ClipExists(name)) << name;
}

}  // namespace
