# Every button of the bar, as the program's table of them gives it (BUTTONS, lines such as
# {ID_FILE_PRINT, 86, "PRINTICON", "Print Report"},), is named in the manual page PAGE by its
# bubble text. Run by CTest with -DBUTTONS and -DPAGE.
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${BUTTONS} buttons REGEX "^ *{ID_[A-Z_]+, [0-9]+, \"[A-Z]+\", \"[^\"]+\"},")
list(LENGTH buttons count)
if(count LESS 6)
  message(FATAL_ERROR "found ${count} buttons in ${BUTTONS}, not the bar's six")
endif()
file(READ ${PAGE} page)
string(REGEX REPLACE "[ \n]+" " " page "${page}")
foreach(button ${buttons})
  string(REGEX REPLACE ".*, \"([^\"]+)\"},.*" "\\1" text "${button}")
  string(FIND "${page}" "\\(lq${text}\\(rq" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} does not name the button \"${text}\"")
  endif()
endforeach()
