#include "shell/report_texts.h"

namespace {

constexpr ReportTexts kHebrew = {
    .language = "he",
    .direction = "rtl",
    .title = "מה שיחקנו: דוח להורים",
    .made_on = "נכתב ב־",
    .nothing_yet = "עדיין אין תשובות רשומות. הדוח יתמלא כשהילדים ישחקו.",
    .week_answers = "בשבעת הימים האחרונים ענו הילדים על",
    .week_right = "שאלות, ומהן נכונות:",
    .better = "זה יותר מבשבוע שלפניו.",
    .worse = "זה פחות מבשבוע שלפניו.",
    .same = "זה כמו בשבוע שלפניו.",
    .most_played = "המשחק ששיחקו בו הכי הרבה:",
    .typical_time = "זמן רגיל לתשובה:",
    .seconds = "שניות",
    .activity_names = {"גדול או קטן", "פרוסה תואמת", "השלמת עיגול", "מה השעה", "תמונה חסרה בקבוצה",
                       "מה יש בשתיהן", "כמה בקופסה", "חיבור בתמונות", "התמונות החסרות"},
    .answers_total = "תשובות:",
    .right = "נכונות",
    .wrong = "לא נכונות",
    .finds = "תמונות שנמצאו:",
    .games = "משחקים שהושלמו:",
    .chart_caption = "תשובות נכונות ולא נכונות בכל יום, בארבעת השבועות האחרונים",
    .week = "שבוע",
    .weeks_ago = {"השבוע", "לפני שבוע", "לפני שבועיים", "לפני שלושה שבועות"},
    .share_right = "נכונות מתוך כל התשובות",
    .time_to_answer = "זמן רגיל לתשובה (חציון, בשניות)",
    .time_to_find = "זמן רגיל למציאת תמונה (חציון, בשניות)",
    .private_note = "הדוח נכתב מהרשומה שבמחשב הזה בלבד; דבר ממנה לא נשלח לשום מקום.",
};

constexpr ReportTexts kEnglish = {
    .language = "en",
    .direction = "ltr",
    .title = "What we played: a report for parents",
    .made_on = "Written on ",
    .nothing_yet = "No answers are recorded yet. The report fills as the children play.",
    .week_answers = "In the last seven days the children answered",
    .week_right = "questions; right:",
    .better = "That is more than the week before.",
    .worse = "That is fewer than the week before.",
    .same = "That is as many as the week before.",
    .most_played = "Played most:",
    .typical_time = "Usual time to answer:",
    .seconds = "seconds",
    .activity_names = {"Biggest or smallest", "Matching slice", "Completing the circle",
                       "What time is it", "The missing picture", "What both have",
                       "How many in the box", "Adding pictures", "The missing pictures"},
    .answers_total = "Answers:",
    .right = "right",
    .wrong = "wrong",
    .finds = "Pictures found:",
    .games = "Games finished:",
    .chart_caption = "Right and wrong answers each day, over the last four weeks",
    .week = "Week",
    .weeks_ago = {"This week", "A week ago", "Two weeks ago", "Three weeks ago"},
    .share_right = "Share of answers right",
    .time_to_answer = "Usual time to answer (median, seconds)",
    .time_to_find = "Usual time to find a picture (median, seconds)",
    .private_note =
        "Written from the record on this computer alone; nothing of it is sent anywhere.",
};

}  // namespace

const ReportTexts& ReportTextsFor(std::string_view language) {
  return language == "en" ? kEnglish : kHebrew;
}
