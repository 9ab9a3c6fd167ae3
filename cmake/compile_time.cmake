# Shorter builds. Most of the time of compiling a window's source or a test
# goes into the headers of Qt and GoogleTest, and most of the rest of a
# test's into optimising it. So:
#  - the targets that include those headers precompile them, once each (the
#    libraries and the program of the windows share one);
#  - the tests' own sources are not optimised; the code they test is;
#  - a sanitizer build, there for its tests, builds the layers' link checks
#    and the generator of benchmark recordings only when asked for.
# Included after every target is made.

if(TALVENOR_SANITIZE OR TALVENOR_TSAN)
  set(unused make_recording)
  get_property(layers GLOBAL PROPERTY TALVENOR_LAYERS)
  foreach(layer IN LISTS layers)
    if(TARGET ${layer}_links_alone)
      list(APPEND unused ${layer}_links_alone)
    endif()
  endforeach()
  set_target_properties(${unused} PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

foreach(target core_tests headless_tests toolkit_tests app_tests scaled_tests)
  if(TARGET ${target})
    target_compile_options(${target} PRIVATE -O0)
  endif()
endforeach()

if(NOT TALVENOR_PCH)
  return()
endif()

set(std_headers <algorithm> <cstdint> <functional> <memory> <string> <vector>)
set(qt_core_headers <QByteArray> <QCoreApplication> <QElapsedTimer> <QFile> <QObject> <QString> <QTimer>)
set(qt_widgets_headers ${qt_core_headers}
  <QApplication> <QCheckBox> <QComboBox> <QImage> <QLabel> <QLineEdit> <QPainter> <QPixmap> <QWidget>)
set(test_headers <gtest/gtest.h> <gmock/gmock.h>)

# Each target given precompiles the headers given, and the targets after
# REUSE use its precompiled header: they have the same flags and defines.
# ccache caches a compilation with a precompiled header only when told to
# overlook the defines and time macros the header may hold.
function(talvenor_precompile target)
  if(NOT TARGET ${target})
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;REUSE")
  target_precompile_headers(${target} PRIVATE ${arg_HEADERS})
  foreach(user IN LISTS arg_REUSE)
    target_precompile_headers(${user} REUSE_FROM ${target})
  endforeach()
  foreach(compiled IN ITEMS ${target} ${arg_REUSE})
    get_target_property(launcher ${compiled} CXX_COMPILER_LAUNCHER)
    if(launcher MATCHES "ccache$")
      set_property(TARGET ${compiled} PROPERTY CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${launcher})
    endif()
  endforeach()
endfunction()

talvenor_precompile(talvenor_toolkit HEADERS ${std_headers} ${qt_widgets_headers}
  REUSE talvenor_views talvenor_app talvenor)
talvenor_precompile(talvenor_model HEADERS ${std_headers} ${qt_core_headers} REUSE talvenor-record)
talvenor_precompile(core_tests HEADERS ${std_headers} ${test_headers})
talvenor_precompile(toolkit_tests HEADERS ${std_headers} ${qt_widgets_headers} ${test_headers})
talvenor_precompile(app_tests HEADERS ${std_headers} ${qt_widgets_headers} ${test_headers})
