# The reports ThreadSanitizer writes in a test run of the ThreadSanitizer build:
#
#   cmake -DREPORTS=folder -DMODE=clear|check -P tsan_reports.cmake
#
# clear: an empty folder before the run; check: fails when anything has been
# reported, and shows it.

if(MODE STREQUAL "clear")
  file(REMOVE_RECURSE "${REPORTS}")
  file(MAKE_DIRECTORY "${REPORTS}")
  return()
endif()

file(GLOB reports "${REPORTS}/*")
foreach(report IN LISTS reports)
  file(READ "${report}" text)
  message("${report}:\n${text}")
endforeach()
if(reports)
  list(LENGTH reports count)
  message(FATAL_ERROR "ThreadSanitizer reported races or misuse of threads in ${count} processes")
endif()
