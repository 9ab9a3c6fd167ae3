# Runs talvenor-convert and solution_lines on a copy of one recording and
# checks their outputs against the expected ones byte for byte, or
# (MODE=update) makes their outputs the expected ones.
#
#   cmake -DTOOL=... -DSOLUTIONS=... -DPROTOCOL=nmea|binr|binr2 -DINPUT=...
#         -DEXPECTED=folder -DWORK=folder -DMODE=check|update -P golden.cmake
#
# Outputs: STEM.dump, what --dump prints; STEM.stats, what --stats prints;
# STEM.solutions, one line per solution (solution_lines); and for the binary
# protocols STEM.nme, the side file. STEM is the input's name up to its first ".".

get_filename_component(name "${INPUT}" NAME)
get_filename_component(stem "${INPUT}" NAME_WE)
set(outputs ${stem}.dump ${stem}.stats ${stem}.solutions)
if(NOT PROTOCOL STREQUAL "nmea")
  list(APPEND outputs ${stem}.nme)
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY_FILE "${INPUT}" "${WORK}/${name}")

# Runs the tool in WORK on the copy, its standard output into the file `stdout`.
function(run_tool stdout)
  execute_process(COMMAND "${TOOL}" --protocol ${PROTOCOL} ${ARGN} "${name}" WORKING_DIRECTORY "${WORK}"
                  OUTPUT_FILE "${stdout}" ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "talvenor-convert --protocol ${PROTOCOL} ${ARGN} ${name}: exit ${status}\n${errors}")
  endif()
endfunction()

run_tool("${WORK}/${stem}.dump" --dump)
run_tool("${WORK}/${stem}.stats" --stats)
execute_process(COMMAND "${SOLUTIONS}" ${PROTOCOL} "${name}" WORKING_DIRECTORY "${WORK}"
                OUTPUT_FILE "${WORK}/${stem}.solutions" ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "solution_lines ${PROTOCOL} ${name}: exit ${status}\n${errors}")
endif()
if(NOT PROTOCOL STREQUAL "nmea")
  run_tool(/dev/null)
endif()

if(MODE STREQUAL "update")
  foreach(file IN LISTS outputs)
    file(COPY_FILE "${WORK}/${file}" "${EXPECTED}/${file}" ONLY_IF_DIFFERENT)
  endforeach()
  file(REMOVE_RECURSE "${WORK}")
  return()
endif()

# The length of the longest common prefix of two hex strings, in bytes.
function(common_prefix a b result)
  string(LENGTH "${a}" la)
  string(LENGTH "${b}" lb)
  if(la LESS lb)
    math(EXPR hi "${la} / 2")
  else()
    math(EXPR hi "${lb} / 2")
  endif()
  set(lo 0)
  while(lo LESS hi)
    math(EXPR mid "(${lo} + ${hi} + 1) / 2")
    math(EXPR chars "${mid} * 2")
    string(SUBSTRING "${a}" 0 ${chars} pa)
    string(SUBSTRING "${b}" 0 ${chars} pb)
    if(pa STREQUAL pb)
      set(lo ${mid})
    else()
      math(EXPR hi "${mid} - 1")
    endif()
  endwhile()
  set(${result} ${lo} PARENT_SCOPE)
endfunction()

# Appends to `failures` the line of `file` (`size` bytes long) that starts at
# byte `start`, without its line end.
function(append_line label file size start)
  if(start LESS size)
    file(READ "${file}" text OFFSET ${start} LIMIT 200)
    string(FIND "${text}" "\n" end)
    string(SUBSTRING "${text}" 0 ${end} text)
    string(REGEX REPLACE "\r$" "" text "${text}")
  else()
    set(text "<end of file>")
  endif()
  set(failures "${failures}  ${label} ${text}\n" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(file IN LISTS outputs)
  set(expected "${EXPECTED}/${file}")
  set(actual "${WORK}/${file}")
  if(NOT EXISTS "${expected}")
    string(APPEND failures "${file}: no expected output ${expected} (build the target update_golden)\n")
    continue()
  elseif(NOT EXISTS "${actual}")
    string(APPEND failures "${file}: not written\n")
    continue()
  endif()
  file(READ "${expected}" want HEX)
  file(READ "${actual}" got HEX)
  if(want STREQUAL got)
    continue()
  endif()
  string(LENGTH "${want}" want_size)
  string(LENGTH "${got}" got_size)
  math(EXPR want_size "${want_size} / 2")
  math(EXPR got_size "${got_size} / 2")
  common_prefix("${want}" "${got}" offset)
  # Line ends are counted in the hex text, one "xx " per byte so that only
  # whole bytes match.
  math(EXPR chars "${offset} * 2")
  string(SUBSTRING "${want}" 0 ${chars} before)
  string(REGEX REPLACE "(..)" "\\1 " before "${before}")
  string(REGEX MATCHALL "0a " line_ends "${before}")
  list(LENGTH line_ends line)
  math(EXPR line "${line} + 1")
  string(FIND "${before}" "0a " last_end REVERSE)
  math(EXPR line_start "(${last_end} + 3) / 3")
  string(APPEND failures "${file}: differs from ${expected} at byte ${offset}, line ${line} "
                         "(expected ${want_size} bytes, got ${got_size})\n")
  append_line("expected:" "${expected}" ${want_size} ${line_start})
  append_line("got:     " "${actual}" ${got_size} ${line_start})
endforeach()

# Nothing else may appear beside the input, and the input stays as it was.
file(GLOB present RELATIVE "${WORK}" "${WORK}/*")
list(REMOVE_ITEM present ${name} ${outputs})
if(present)
  string(APPEND failures "unexpected files written: ${present}\n")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${INPUT}" "${WORK}/${name}" RESULT_VARIABLE changed)
if(changed)
  string(APPEND failures "${name}: the input was changed\n")
endif()

if(failures)
  message(NOTICE "${failures}outputs kept in ${WORK}")
  message(FATAL_ERROR "${stem}: the outputs differ from the expected ones")
endif()
file(REMOVE_RECURSE "${WORK}")
