# Makes the man page of one program from its own --help, so the two never say different things.
#   cmake -DPROGRAM=path -DNAME=osa-cli -DVERSION=0.1 -DOUT=osa-cli.1 -P manpage.cmake
# The help's first line ("Uporaba: …") is the synopsis, its second the one-line description, the
# rest the body, line by line as the program prints it.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE _rc OUTPUT_VARIABLE _help ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${NAME} --help: ${_rc} ${_err}")
endif()

function(roff_escape in out)
  string(REPLACE "\\" "\\e" _t "${in}")
  string(REPLACE "@OSA_SEMICOLON@" ";" _t "${_t}")
  string(REPLACE "-" "\\-" _t "${_t}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" _t "${_t}")
  set(${out} "${_t}" PARENT_SCOPE)
endfunction()

# A semicolon would split the list of lines: it waits as a placeholder until each line is written.
string(REPLACE ";" "@OSA_SEMICOLON@" _help "${_help}")
string(REGEX REPLACE "\n$" "" _help "${_help}")
string(REPLACE "\n" ";" _lines "${_help}")
list(POP_FRONT _lines _usage _summary)
string(REGEX REPLACE "^Uporaba: *" "" _usage "${_usage}")
string(REGEX REPLACE "\\.$" "" _summary "${_summary}")
roff_escape("${_usage}" _usage)
roff_escape("${_summary}" _summary)
string(TOUPPER "${NAME}" _title)
if(NAME STREQUAL "osa")
  set(_other "osa\\-cli")
else()
  set(_other "osa")
endif()

set(_page ".\\\" -*- coding: UTF-8 -*-\n.TH ${_title} 1 \"\" \"osa ${VERSION}\" \"Osnovna sredstva\"\n")
string(APPEND _page ".SH IME\n${NAME} \\- ${_summary}\n")
string(APPEND _page ".SH UPORABA\n.B ${_usage}\n")
# Each line of the help stays a line; a line indented by six or more spaces (the description of a
# verb or an option) is a paragraph indented under the line before it, filled to the page width.
string(APPEND _page ".SH OPIS\n")
foreach(_line IN LISTS _lines)
  roff_escape("${_line}" _line)
  if(_line STREQUAL "")
    string(APPEND _page ".PP\n")
  elseif(_line MATCHES "^      +(.*)$")
    string(APPEND _page ".RS 6\n${CMAKE_MATCH_1}\n.RE\n")
  else()
    string(APPEND _page ".br\n${_line}\n")
  endif()
endforeach()
string(APPEND _page ".SH VIDI I\n.BR ${_other} (1)\n")
file(WRITE ${OUT} "${_page}")
