# What the desktop's files and the package say of the language packs, made
# from data/lang/ (QEZ_LANGUAGES, the default first), so that a new pack
# folder changes them with no edit here:
#   QEZ_MAN_LANGUAGES       the man page's list: "\fBhe\fR (Hebrew), ..."
#   QEZ_LANGUAGE_NAMES      "Hebrew, Arabic, English and Russian" (english =)
#   QEZ_LANGUAGES_SHORT     the same for a one-line summary, or "15 languages"
#                           once the list is too long for one
#   QEZ_LANGUAGE_KEYWORDS   "Hebrew;Arabic;English;Russian"
#   QEZ_DESKTOP_NAMES ...   the desktop entry's localised keys, and the
#   QEZ_METAINFO_NAMES ...  metainfo's, from each pack's about.txt
# and generated/data/languages.txt, the short and the full list a line, for
# debian/rules.

# qez_about_words(CODE PREFIX): PREFIX_KEY for every key of the pack's
# about.txt, English's where it has none.
function(qez_about_words code prefix)
  foreach(from en ${code})
    set(file ${CMAKE_SOURCE_DIR}/data/lang/${from}/about.txt)
    if(NOT EXISTS ${file})
      continue()
    endif()
    file(STRINGS ${file} lines ENCODING UTF-8 REGEX "^[a-z_]+ +\".*\" *$")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "^([a-z_]+) +\"(.*)\" *$" matched "${line}")
      set(${prefix}_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    endforeach()
  endforeach()
endfunction()

function(qez_xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(QEZ_MAN_LANGUAGES)
set(qez_names)
set(QEZ_DESKTOP_NAMES "")
set(QEZ_DESKTOP_GENERIC_NAMES "")
set(QEZ_DESKTOP_COMMENTS "")
set(QEZ_DESKTOP_KEYWORDS "")
set(QEZ_DESKTOP_KIOSK_NAMES "")
set(QEZ_METAINFO_NAMES "")
set(QEZ_METAINFO_SUMMARIES "")
set(QEZ_METAINFO_LANGUAGES "")
foreach(code ${QEZ_LANGUAGES})
  file(STRINGS ${CMAKE_SOURCE_DIR}/data/lang/${code}/pack.txt english REGEX "^english *=")
  string(REGEX REPLACE "^english *= *" "" english "${english}")
  list(APPEND QEZ_MAN_LANGUAGES "\\fB${code}\\fR (${english})")
  list(APPEND qez_names "${english}")
  string(APPEND QEZ_METAINFO_LANGUAGES "\n    <lang>${code}</lang>")
  if(code STREQUAL "en")
    continue()
  endif()
  qez_about_words(${code} w)
  string(REPLACE "," ";" w_keywords "${w_keywords}")
  string(APPEND QEZ_DESKTOP_NAMES "\nName[${code}]=${w_name}")
  string(APPEND QEZ_DESKTOP_GENERIC_NAMES "\nGenericName[${code}]=${w_generic_name}")
  string(APPEND QEZ_DESKTOP_COMMENTS "\nComment[${code}]=${w_comment}")
  string(APPEND QEZ_DESKTOP_KEYWORDS "\nKeywords[${code}]=${w_keywords};")
  string(APPEND QEZ_DESKTOP_KIOSK_NAMES "\nName[${code}]=${w_kiosk}")
  qez_xml_text(name "${w_name}")
  qez_xml_text(summary "${w_summary}")
  string(APPEND QEZ_METAINFO_NAMES "\n  <name xml:lang=\"${code}\">${name}</name>")
  string(APPEND QEZ_METAINFO_SUMMARIES "\n  <summary xml:lang=\"${code}\">${summary}</summary>")
endforeach()
list(JOIN QEZ_MAN_LANGUAGES ", " QEZ_MAN_LANGUAGES)
list(JOIN qez_names ";" QEZ_LANGUAGE_KEYWORDS)
list(POP_BACK qez_names qez_last_name)
list(JOIN qez_names ", " QEZ_LANGUAGE_NAMES)
if(QEZ_LANGUAGE_NAMES)
  string(APPEND QEZ_LANGUAGE_NAMES " and ")
endif()
string(APPEND QEZ_LANGUAGE_NAMES "${qez_last_name}")
string(LENGTH "${QEZ_LANGUAGE_NAMES}" qez_names_length)
list(LENGTH QEZ_LANGUAGES qez_pack_count)
if(qez_names_length GREATER 40)
  set(QEZ_LANGUAGES_SHORT "${qez_pack_count} languages")
else()
  set(QEZ_LANGUAGES_SHORT "${QEZ_LANGUAGE_NAMES}")
endif()
# English, the entry's own language, with the list of languages.
qez_about_words(en QEZ_ENGLISH)
string(REPLACE "," ";" QEZ_ENGLISH_keywords "${QEZ_ENGLISH_keywords}")
file(CONFIGURE OUTPUT ${QEZ_GENERATED_DIR}/data/languages.txt
  CONTENT "${QEZ_LANGUAGES_SHORT}\n${QEZ_LANGUAGE_NAMES}\n")
